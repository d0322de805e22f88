#pragma once

// The main frame's four modeless windows, as far as the frame drives them. The windows
// themselves are not built yet: each stand-in here is a window object that never opens, so
// the frame's code for them runs and finds no window. Tests put their own doubles in.

#include <optional>
#include <string>

#include "project/Globals.h"

namespace koprana {

// The base-unit window.
class BaseUnitWindowPort {
public:
    virtual ~BaseUnitWindowPort() = default;
    virtual bool Exists() const { return false; }
    // An interface operation (reading, programming) is running in it.
    virtual bool Busy() const { return false; }
    virtual void Destroy() {}
    // Makes `unit` the current unit and opens the window for it.
    virtual void SelectBaseUnit(int unit) { CurrentUnit = unit; }
    virtual void Create() {}
    virtual void ResetSlotLists() {}
    virtual void ShowBaseUnit() {}
    // Its "Read" command: reads the current unit's device parameters.
    virtual void ReadBaseUnit() {}
};

// The channel and frequency overview.
class ChannelOverviewPort {
public:
    virtual ~ChannelOverviewPort() = default;
    virtual bool Exists() const { return false; }
    virtual void Create(const std::string& /*directory*/) {}
    virtual void Destroy() {}
    virtual void Repaint() {}
};

// The remote-programming window.
class RemoteWindowPort {
public:
    virtual ~RemoteWindowPort() = default;
    virtual bool Exists() const { return false; }
    virtual void HangUp() {}
    virtual void Destroy() {}
};

// The project overview.
class ProjectOverviewPort {
public:
    virtual ~ProjectOverviewPort() = default;
    virtual bool Exists() const { return false; }
    virtual void Create() {}
    virtual void Destroy() {}
    // The project a person chose in it, taken once.
    virtual std::optional<std::string> TakeChosenProject() { return std::nullopt; }
    virtual void Refresh() {}
};

}  // namespace koprana
