#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Dialog.h"
#include "ui/ModelessWindows.h"

namespace koprana {

class Grid;

// "Project Overview": the project files of the data folder, one row each with the site
// data of its header. A double-click on a row chooses that project (the main frame opens it
// on its next tick); one on a heading sorts by that column.
class Projektuebersicht : public Dialog {
public:
    static constexpr int kMaxEntries = 100;
    static constexpr int kHighlightTimer = 122;

    struct Entry {
        std::string name1, name2, street, city;  // UTF-8
        std::string fileName;                    // without its extension
        std::string ipAddress;
        std::string path;  // the file as the disk names it
    };

    Projektuebersicht();

    bool OnInitDialog() override;
    void OnTimer(int id) override;

    // Searches the data folder and fills the project table.
    void ListProjectFiles();
    // Rebuilds the grid from the project table.
    void FillGrid();

    const std::vector<Entry>& Entries() const { return entries_; }
    // The chosen project, taken once.
    std::optional<std::string> TakeChosenProject();
    int SortOrderFlag() const { return sortOrder_; }

private:
    Grid& TheGrid() const;
    bool ReadHeader(const std::string& path, Entry& entry);
    void NumberRows();
    void OnMouseDown();
    void OnMouseMove();
    void OnDoubleClick();
    void OnWheel();

    std::vector<Entry> entries_;
    int highlighted_ = 0;
    int selected_ = 0;
    int sortOrder_ = 1;
    int chosen_ = 0;
    std::string chosenPath_;
};

// The project overview as the main frame drives it.
class ProjectOverviewWindow : public ProjectOverviewPort {
public:
    bool Available() const override { return true; }
    bool Exists() const override { return window_.HasHandle(); }
    void Create() override { window_.Create(nullptr); }
    void Destroy() override { window_.DestroyWindow(); }
    std::optional<std::string> TakeChosenProject() override { return window_.TakeChosenProject(); }
    void Refresh() override {
        window_.ListProjectFiles();
        window_.FillGrid();
    }
    Projektuebersicht& Overview() { return window_; }

private:
    Projektuebersicht window_;
};

}  // namespace koprana
