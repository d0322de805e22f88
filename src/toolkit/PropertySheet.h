#pragma once

#include <string>
#include <vector>

#include "toolkit/Dialog.h"

namespace koprana {

class PropertySheet;

// One page of a property sheet, built from its template. A page comes into existence the
// first time it is shown; OnKillActive can refuse to let the user leave it.
class PropertyPage : public Dialog {
public:
    explicit PropertyPage(const DialogTemplate& t) : Dialog(t) {}
    // A page that goes before its sheet leaves it: the sheet never reaches it again.
    ~PropertyPage() override;

    PropertySheet* GetSheet() const { return sheet_; }
    // Called when the page is about to be shown; false keeps the previous page.
    virtual bool OnSetActive();
    // Called when the page is about to be left; false keeps the page (the default checks
    // and takes the controls' data).
    virtual bool OnKillActive();
    // The sheet's OK and Cancel reach every page that exists.
    void OnOK() override {}
    void OnCancel() override {}
    virtual bool OnApply();
    // Marks the page changed; the sheet's Apply button follows the marks of its pages.
    void SetModified(bool modified = true);
    bool IsModified() const { return modified_; }

private:
    friend class PropertySheet;
    PropertySheet* sheet_ = nullptr;
    bool firstActive_ = true;
    bool modified_ = false;
};

namespace detail {
struct SheetTemplate {
    DialogTemplate tmpl;
};
}  // namespace detail

// Tabs over pages: modal with OK, Cancel (and Apply), or created inside another window.
class PropertySheet : private detail::SheetTemplate, public Dialog {
public:
    static constexpr int kTabControlId = 0x3020;
    static constexpr int kApplyId = 0x3021;

    explicit PropertySheet(const std::string& caption, bool applyButton = false);
    ~PropertySheet() override;

    // Pages can be added and removed before and while the sheet is shown.
    void AddPage(PropertyPage& page);
    bool RemovePage(int index);
    bool RemovePage(PropertyPage& page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    int GetActiveIndex() const { return active_; }
    PropertyPage* GetActivePage() const { return GetPage(active_); }

    // Shows another page: the current page's OnKillActive and the new page's OnSetActive may
    // refuse. Before the sheet exists this only chooses the page to start with.
    bool SetActivePage(int index);
    bool SetActivePage(PropertyPage& page) { return SetActivePage(GetPageIndex(&page)); }
    void SetTabText(int index, const std::string& text);
    std::string GetTabText(int index) const;

    // Creates the sheet inside `parent` at (x, y), without buttons.
    bool CreateInside(Window* parent, int x, int y) { return CreateChild(parent, x, y); }
    // Shows every page once, so each is created and initialised, then the first again.
    void VisitAllPages();

    // Enables Apply while any page is marked changed.
    void UpdateApplyButton();

    // What a person does: clicks a tab.
    void UserSelectTab(int index);

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool OnUnhandledNotify(int id, Notify code) override;

private:
    friend class PropertyPage;
    // Drops a page that is going away, without showing another in its place.
    void Forget(const PropertyPage& page);
    void RefreshTabs();
    bool Activate(int index);
    std::vector<PropertyPage*> pages_;
    std::vector<std::string> tabTexts_;
    int active_ = 0;
};

}  // namespace koprana
