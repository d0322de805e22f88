#include <gtest/gtest.h>

#include <string>

#include "support/UiTest.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialog.h"

namespace koprana {

namespace {

constexpr int kIp = 100;

const DialogTemplate kIpSample{
    901,
    "Address",
    {
        {kIp, ControlKind::IpAddress, "IP address:"},
        {IDOK, ControlKind::Button, "OK", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

class IpAddressCtrlTest : public UiTest {
protected:
    // Opens the sample dialog, types `keys` into the address field key by key and hands the
    // field to `check`.
    void Type(const std::string& keys, const std::function<void(IpAddressCtrl&)>& check,
              const std::function<void(IpAddressCtrl&)>& before = {}) {
        host.ExpectDialog(901, [&](Dialog& d) {
            auto& ip = d.Ctrl<IpAddressCtrl>(kIp);
            if (before) before(ip);
            for (char key : keys) ip.TypeKey(key);
            check(ip);
            d.Press(IDOK);
        });
        Dialog dialog(kIpSample);
        dialog.DoModal();
    }
    static std::string Shown(const IpAddressCtrl& ip) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += (i ? "." : "") + ip.PartText(i);
        return s;
    }
};

}  // namespace

TEST_F(IpAddressCtrlTest, TypedKeyByKeyLikeAnInstallerTypesIt) {
    struct Case {
        const char* keys;
        const char* shown;  // the four parts as the field shows them
        int filled;         // what GetAddress reports
        int part;           // where the typing stands afterwards
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", 4, 3},
        {"192.168.1.20.5", "192.168.1.205", 4, 3},  // "." in the last part does nothing
        {"1234.5", "123.5..", 2, 1},                // a fourth digit is refused
        {"256", "25...", 1, 0},                     // so is a part above 255
        {"255.0", "255.0..", 2, 1},
        {"10.\b\b1", "11...", 1, 0},  // Backspace at a part's start goes back, then deletes
        {"\b\b.", "...", 0, 1},       // nothing to delete, nowhere to go back to
    };
    for (const Case& c : cases) {
        Type(c.keys, [&](IpAddressCtrl& ip) {
            EXPECT_EQ(Shown(ip), c.shown) << c.keys;
            uint8_t a, b, cc, d;
            EXPECT_EQ(ip.GetAddress(a, b, cc, d), c.filled) << c.keys;
            EXPECT_EQ(ip.CurrentPart(), c.part) << c.keys;
        });
    }
    Type("127.0.0.1", [](IpAddressCtrl& ip) {
        EXPECT_EQ(ip.Address(), (std::array<uint8_t, 4>{127, 0, 0, 1}));
        EXPECT_FALSE(ip.IsBlank());
    });
}

TEST_F(IpAddressCtrlTest, MovingOnToAFilledPartReplacesItsNumber) {
    Type(
        "10.9",
        [](IpAddressCtrl& ip) {
            EXPECT_EQ(ip.Address(), (std::array<uint8_t, 4>{10, 9, 0, 4}));
        },
        [](IpAddressCtrl& ip) {
            ip.SetAddress(192, 168, 0, 4);
            ip.SetCurrentPart(0, true);
        });
}

TEST_F(IpAddressCtrlTest, APastedPartIsTakenOnlyWhenItIsOne) {
    Type("", [](IpAddressCtrl& ip) {
        ip.SetAddress(10, 0, 0, 1);
        EXPECT_TRUE(ip.UserSetPart(2, "254"));
        for (const char* bad : {"256", "1a", "1000", "-1"})
            EXPECT_FALSE(ip.UserSetPart(2, bad)) << bad;
        EXPECT_EQ(ip.Address(), (std::array<uint8_t, 4>{10, 0, 254, 1}));
        EXPECT_TRUE(ip.UserSetPart(3, ""));
        uint8_t a, b, c, d;
        EXPECT_EQ(ip.GetAddress(a, b, c, d), 3);
        EXPECT_EQ(d, 0);
    });
}

}  // namespace koprana
