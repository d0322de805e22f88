// The NIT dialog's exchange with the bus controller: identification, programming of the NIT
// settings, rows, LCN rows and network name, and reading them back.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "busctl/BcProjectCommands.h"
#include "comm/CardParameters.h"
#include "comm/DeviceRequest.h"
#include "project/ProjectTables.h"
#include "satdb/LcnFile.h"
#include "satdb/NetzwerkDLG.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

using PS = ProjectSettings;

namespace {

constexpr uint8_t kWithLcn = 0x80;
constexpr int kSeventhGeneration = 3;
constexpr uint16_t kSixthGenerationType = 0x1003, kSeventhGenerationType = 0x1004;
constexpr int kRowsPerBlock = 8, kLcnPerBlock = 10, kNamePart = 16;
constexpr int kMaxLcnEntries = 200;
constexpr uint8_t kFirstLcnVersion = 6;
constexpr size_t kNetworkNameChars = 50;
constexpr uint8_t kUnknownLcnCount = 255;

int Blocks(int count, int perBlock) {
    return (count + perBlock - 1) / perBlock;
}

std::string Formatted(const char* format, int n) {
    char text[200];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

int NetzwerkDLG::IdentifyBusController() {
    std::memset(buffer_, 0, sizeof buffer_);
    const int r = DeviceRequest(0, buffer_, this, 0x40, 0, kBusControllerAddress);
    const int type = buffer_[0] << 8 | buffer_[1];
    if (r == 0 && (type == kSixthGenerationType || type == kSeventhGenerationType)) return 0;
    MessageBox(this, Formatted("TQ %d  not identified!", TqNumber()), "Information",
               MB_OK | MB_ICONEXCLAMATION);
    return r != 0 ? r : 1;
}

void NetzwerkDLG::ProgrammingFailed() {
    MessageBox(this, Formatted("TQ %d not programmend!", TqNumber()), "Information",
               MB_OK | MB_ICONEXCLAMATION);
}

int NetzwerkDLG::ProgramNitConfiguration() {
    StoreNitSettings();
    if ((Settings().NitFlags() & kWithLcn) && LoadLcnTable() == 0) {
        MessageBox(this, "No valid LCN-Table found!\n\nUse the button 'LCN-Editing'.",
                   "Information!", MB_OK | MB_ICONINFORMATION);
        ProgrammingFailed();
        return 1;
    }
    if (const int r = IdentifyBusController(); r != 0) return r;
    if (Project().busController.Generation() == kSeventhGeneration) {
        const int r = frame_ ? frame_->ExportProject() : 1;
        if (r != 0) {
            ProgrammingFailed();
            return r;
        }
        if (MessageBox(this,
                       "The bus controller was programmed successful!\n\nThe bus controller "
                       "starts first after \"Logout\" with the new configuration!\n\nDo "
                       "\"Logout\" now?",
                       "Information!", MB_YESNO | MB_ICONQUESTION) == IDYES)
            frame_->RequestLinkClose();
        changed_ = false;
        return 0;
    }
    if (const int r = SendNitTables(); r != 0) {
        ProgrammingFailed();
        return r;
    }
    MessageBox(this, Formatted("TQ %d was programmend successful!", TqNumber()), "Information",
               MB_OK | MB_ICONINFORMATION);
    changed_ = false;
    return 0;
}

int NetzwerkDLG::SendNitTables() {
    auto request = [&](BusRequest code, int index) {
        return DeviceRequest(0, buffer_, this, code, index, kBusControllerAddress);
    };
    if (const int r = request(0xE1, 0); r != 0) return r;
    // The settings carry the LCN count and mode: always those of this project's table.
    LoadLcnTable();
    if (const int r = request(0xD1, 0); r != 0) return r;
    for (int b = 0; b < Blocks(Settings().NitRowCount(), kRowsPerBlock); ++b)
        if (const int r = request(0xD3, b); r != 0) return r;
    if (Settings().NitFlags() & kWithLcn) {
        if (const int r = request(0x42, 0); r != 0) return r;
        if (buffer_[1] < kFirstLcnVersion) {
            MessageBox(this,
                       Formatted("Requested bus controller version for LCN-Support: xx.06 or "
                                 "higher!\n\nActual bus controller version: xx.%02d",
                                 buffer_[1]),
                       "Information", MB_OK | MB_ICONINFORMATION);
            return 1;
        }
    }
    const int lcnCount = Project().lcn.count;
    if (lcnCount > kMaxLcnEntries) {
        MessageBox(this,
                   "Max. 200 programs can be handled by the R-TQ 6!\n\nPlease reduce the "
                   "LCN-Table to max. 200 programs!",
                   "LCN-Information!", MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    for (int b = 0; b < Blocks(lcnCount, kLcnPerBlock); ++b)
        if (const int r = request(0xCF, b); r != 0) return r;
    uint8_t descriptor[kNetworkNameDescriptorSize + kNamePart] = {};
    const int length = BuildNetworkNameDescriptor(descriptor);
    for (int part = 0; part == 0 || part * kNamePart < length; ++part) {
        std::memset(buffer_, 0, sizeof buffer_);
        std::memcpy(buffer_, descriptor + kNamePart * part, kNamePart);
        if (const int r = request(0xD5, part); r != 0) return r;
    }
    return 0;
}

int NetzwerkDLG::ReadNitConfiguration() {
    auto request = [&](BusRequest code, int index, uint8_t* into) {
        return DeviceRequest(0, into, this, code, index, kBusControllerAddress);
    };
    if (const int r = IdentifyBusController(); r != 0) return r;
    if (const int r = request(0xD0, 0, buffer_); r != 0) return r;
    for (int b = 0; b < Blocks(Settings().NitRowCount(), kRowsPerBlock); ++b)
        if (const int r = request(0xD2, b, buffer_); r != 0) return r;
    LcnTable& lcn = Project().lcn;
    if (lcn.count == kUnknownLcnCount) lcn.count = 0;
    for (int b = 0; b < Blocks(lcn.count, kLcnPerBlock); ++b)
        if (const int r = request(0xCE, b, buffer_); r != 0) return r;

    // The descriptor's length comes from the device: only the parts the name field can take
    // are asked for.
    std::memset(buffer_, 0, sizeof buffer_);
    if (const int r = request(0xD4, 0, buffer_); r != 0) return r;
    const size_t nameChars = std::min<size_t>(buffer_[1], kNetworkNameChars);
    for (int part = 1; static_cast<size_t>(part * kNamePart) < nameChars + 2; ++part)
        if (const int r = request(0xD4, part, buffer_ + kNamePart * part); r != 0) return r;
    Settings().SetText(PS::kNetworkName, kNetworkNameChars + 1,
                       std::string(reinterpret_cast<const char*>(buffer_ + 2), nameChars));

    if (const int r = request(0xA2, 0, buffer_); r != 0) return r;
    ShowNitSettings();
    return 0;
}

}  // namespace koprana
