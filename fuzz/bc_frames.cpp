// The bus controller's answers on its TCP link: status, login and file answers taken by
// BcCommand. The link delivers the input after the telegram went out; waits are instant.
#include <algorithm>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "comm/BcLink.h"

using namespace koprana;

namespace {

// Plays the controller from a byte buffer: nothing can be received until something was sent, then
// the input comes in pieces of at most piece_ bytes. Once it is used up, Receive returns 0 for no
// data yet, or -1 if the peer is to look closed.
class FuzzLink final : public TcpLink {
public:
    bool Connect(const std::string&, uint16_t) override { return open_ = true; }
    ConnectState PollConnect() override { return ConnectState::kConnected; }
    long Send(const uint8_t*, size_t length) override {
        sent_ = true;
        return static_cast<long>(length);
    }
    long Receive(uint8_t* buffer, size_t max) override {
        if (!sent_) return 0;
        if (pos_ >= input_.size()) return closeAtEnd_ ? -1 : 0;
        const size_t n = std::min({max, piece_, input_.size() - pos_});
        std::memcpy(buffer, input_.data() + pos_, n);
        pos_ += n;
        return static_cast<long>(n);
    }
    bool PeerClosed() override { return closeAtEnd_ && sent_ && pos_ >= input_.size(); }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int LastError() const override { return 0; }

    // Static because the factory creates the link, so the target has no object to set these on;
    // they are set before each Connect.
    static inline std::vector<uint8_t> input_;
    static inline size_t piece_ = 1;
    static inline bool closeAtEnd_ = false;

private:
    bool open_ = false, sent_ = false;
    size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static const bool once = [] {
        SetTcpLinkFactory([] { return std::make_unique<FuzzLink>(); });
        return true;
    }();
    (void)once;
    if (size < 1) return 0;
    static const uint8_t kCommands[] = {bc::kStatus, bc::kLogin, bc::kFileOpen, bc::kFileRead};
    FuzzLink::input_.assign(data + 1, data + size);
    // The first byte steers the run and the rest is the answer. 0x0D picks command 1 (kLogin),
    // pieces of 1 + 3 * 40 = 121 bytes and no close at the end; pieces range from 1 to 1241 bytes.
    FuzzLink::piece_ = 1 + ((data[0] >> 2) & 0x1F) * 40;
    FuzzLink::closeAtEnd_ = (data[0] & 0x80) != 0;
    BcSocket().Create();
    BcSocket().Connect("127.0.0.1", bc::kDefaultPort);
    static uint8_t telegram[bc::kTelegramBufferSize], answer[bc::kAnswerBufferSize];
    std::memset(telegram, 0, sizeof telegram);
    telegram[2] = 3;
    BcCommand(telegram, kCommands[data[0] & 3], answer);
    BcSocket().Close();
    return 0;
}
