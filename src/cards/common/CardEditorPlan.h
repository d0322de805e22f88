#pragma once

// The values that make one card editor's Read card, Program card and Reset card differ
// from another's. An editor states them once in its constructor; the frame's sequences
// read them. Progress values of -1 leave the bar where it is.

#include <cstdint>

namespace koprana {

// How Read card checks the installed card type and gets the version.
enum class ReadCheck {
    CardInfo,  // request 0xE6 into the slot's ident entry, compared with the record's type
    Record,    // request 0 reads the record; a changed type byte is the installed type
};

// How Program card checks the installed card type.
enum class ProgramCheck {
    CardInfo,       // request 0xE6, installed type against the record's type
    InstalledCard,  // request 0xA0 into a scratch record, card-type rows compared
};

// What Program card reads back after the card took its record.
enum class ReadBackKind {
    None,
    Record,  // request 0, then the record-read hook
    Status,  // the card status, repeated while the settle bit is set
    // The card status once, then the status block (table kind 2, item 2) repeated while an
    // input shows the settle bit in its status byte.
    StatusBlock,
};

// What the Level button opens.
enum class LevelDialog {
    None,
    RfLevel,       // the RF level adjustment of the card's level block
    LevelAndTilt,  // level and tilt per output (configuration table 69)
};

struct CardEditorControls {
    int read = 0, program = 0, reset = 0, level = 0;
    // Optional buttons: the card's event logbook, and a status refresh (hook OnRefreshStatus).
    int logbook = 0, refreshStatus = 0;
    int statusLine = 1103, progress = 1104;
    int typeLabel = 0, versionLabel = 0;
    int statusCode = 0, statusMessage = 0, statusAdvice = 0;
};

struct CardEditorPlan {
    CardEditorControls ids;
    LevelDialog levelDialog = LevelDialog::None;

    // Timer 106: its period, or 0 for none (then the re-open read runs once at open).
    uint32_t timerMs = 100;
    // Tick order: the editor's own tick work before the re-open read instead of after it.
    bool tickWorkFirst = false;

    // Sheet shape: the property sheet's place in the dialog's client area.
    bool sheet = false;
    int sheetX = 0, sheetY = 0;
    // The page shown when the editor opens (a page re-open chooses its own).
    int firstPage = 0;

    ReadCheck readCheck = ReadCheck::CardInfo;
    ProgramCheck programCheck = ProgramCheck::CardInfo;
    // The installed-card form compares the type bytes alone instead of the card-type rows.
    bool compareTypeBytesOnly = false;
    // The installed-card form's version read (0xE6) goes into the slot's ident entry and the
    // version label instead of a scratch buffer.
    bool versionIntoIdent = false;
    // A take-over the user declined ends with an empty status line and progress 0 only:
    // no status display, no OnFinalStep (the pages keep what was typed on them).
    bool declinedTakeOverEndsQuietly = false;
    // Record and installed-card forms: a failed version request (0xE6) is passed over.
    bool versionRequestOptional = false;

    bool replacements = false;         // spare-card replacement guard and transfer
    bool checkInterfaceFirst = false;  // CheckInterface before identifying the unit
    bool passwordCheck = false;        // AskPassword hook before Program card
    bool collectAfterUnitSettings = false;
    bool storedText = false;  // "The parameters are stored!" before the record write
    bool writeRecord = true;  // request 3
    // Clears QuietDeviceStatus on every way out of a command and at close.
    bool clearQuietStatus = false;

    // Progress values of Read card.
    int readStart = 10, readBeforeCheck = -1, readAfterCheck = -1;
    // Progress values of Program card.
    int programStart = 10, programAfterIdentify = -1, programBeforeCheck = -1,
        programAfterCheck = -1, programBeforeWrite = -1;

    // The restart wait after the record write: first wait, its progress, "The card is
    // restarted!", second wait; 100 before or after the second wait. 0 ms: no wait.
    uint32_t restartFirstMs = 0, restartSecondMs = 0;
    int restartProgress = 90;
    bool progress100BeforeSecondWait = false;

    // The read-back after programming: up to `readBackTries` status reads, `readBackWaitMs`
    // apart, while `readBackBit` is set in the slot's status byte.
    ReadBackKind readBack = ReadBackKind::None;
    int readBackTries = 1;
    uint32_t readBackWaitMs = 0;
    uint8_t readBackBit = 0;
    // StatusBlock: wait before each read (else after each read that still finds the bit).
    // The status block reports no signal only for inputs whose front end is active.
    bool readBackWaitFirst = false;
    // StatusBlock (wait after a read): the last read that still finds the bit is waited
    // after too.
    bool readBackWaitAfterLast = false;
    // StatusBlock: every input's no-signal report counts, whether its front end is active or
    // not (the status block itself marks only active inputs in their status bytes).
    bool readBackAllInputs = false;

    // After a read: output-channel labels for outputs 0..outputs-1 with this name flag.
    int outputs = 1;
    int outputNameFlag = 1;
    // How the satellite channels are matched against the unit's transponders: 0 analog
    // programs, 1 digital transponders with their identities.
    int transponderMatchMode = 1;
};

}  // namespace koprana
