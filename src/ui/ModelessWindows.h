#pragma once

// The main frame's four modeless windows, as far as the frame drives them. The frame holds
// one object of each; the program's windows implement these in their own folders and the
// application hands them to the frame at start. Each stand-in here is a window object that
// never opens (Available() is false), so the frame's code for it runs and finds no window,
// and the commands that would open it stay disabled.

#include <optional>
#include <string>

#include "project/Globals.h"
#include "toolkit/Window.h"

namespace koprana {

// The base-unit window.
class BaseUnitWindowPort {
public:
    virtual ~BaseUnitWindowPort() = default;
    // A real window stands behind this object.
    virtual bool Available() const { return false; }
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
    // Reads the card types installed in the current unit.
    virtual void ReadCardTypes() {}
    // Programs the current unit.
    virtual void ProgramBaseUnit() {}
    // Place and size on the screen, in pixels.
    virtual Window::Rect GetWindowRect() const { return {}; }
    virtual void MoveWindow(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void Repaint() {}
};

// The channel and frequency overview.
class ChannelOverviewPort {
public:
    virtual ~ChannelOverviewPort() = default;
    virtual bool Available() const { return false; }
    virtual bool Exists() const { return false; }
    virtual void Create(const std::string& /*directory*/) {}
    virtual void Destroy() {}
    virtual void Repaint() {}
    virtual Window::Rect GetWindowRect() const { return {}; }
    virtual void MoveWindow(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
};

// The remote-programming window.
class RemoteWindowPort {
public:
    virtual ~RemoteWindowPort() = default;
    virtual bool Available() const { return false; }
    virtual bool Exists() const { return false; }
    // Gives the window the frame's flag that a modem connection is up, which the window
    // sets and clears; then creates it.
    virtual void AttachOnlineFlag(int32_t* /*flag*/) {}
    virtual void Create() {}
    // The window's own mark that its online connection is active.
    virtual bool Connected() const { return false; }
    // Minimised or maximised, and back to its normal size.
    virtual bool MinimizedOrMaximized() const { return false; }
    virtual void Restore() {}
    virtual void HangUp() {}
    virtual void Destroy() {}
    // The project it was opened for is closed: the window goes and forgets the call number
    // and code typed into it, which belong to that project's head-end.
    virtual void ForgetProject() {}
    // The project's modem port, call number or code changed: an open window that is not
    // calling shows them, so that its next call neither dials the old number nor stores its
    // old port back into the project.
    virtual void TakeProjectModemData() {}
};

// The project overview.
class ProjectOverviewPort {
public:
    virtual ~ProjectOverviewPort() = default;
    virtual bool Available() const { return false; }
    virtual bool Exists() const { return false; }
    virtual void Create() {}
    virtual void Destroy() {}
    // The project a person chose in it, taken once.
    virtual std::optional<std::string> TakeChosenProject() { return std::nullopt; }
    virtual void Refresh() {}
};

}  // namespace koprana
