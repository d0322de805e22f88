#include "app/CommandLine.h"

#include <algorithm>
#include <filesystem>

namespace koprana {

namespace {

constexpr size_t kCommandLineChars = 4097;  // the longest path, quoted

bool IsSwitch(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A word ends at a byte of 25 or below read as a signed byte: control characters and every
// byte from 0x80 up.
std::string SwitchWord(const std::string& text, size_t from, size_t to) {
    std::string word;
    for (size_t i = from; i < to; ++i) {
        if (static_cast<signed char>(text[i]) <= 25) break;
        word.push_back(text[i]);
    }
    return word;
}

void TakeSwitch(const std::string& word, CommandLineChoice& c) {
    if (word.empty()) return;
    if (word.size() <= 2 && word[0] >= '1' && word[0] <= '9' &&
        (word.size() == 1 || IsDigit(word[1]))) {
        c.comPort = word;
        c.usb = false;
        c.interfaceChosen = true;
        return;
    }
    if (word.size() > 1) {
        // Three characters beginning with two digits fit neither a COM port nor a sensible
        // project name: refused.
        if (word.size() == 3 && IsDigit(word[0]) && IsDigit(word[1])) return;
        c.projectName = word;
        return;
    }
    switch (word[0]) {
        case 'O': c.openOverview = true; break;
        case 'P': c.unlockField = true; break;
        case 'S': c.singleStep = true; break;
        case 'U':
            c.usb = true;
            c.comPort.clear();
            c.interfaceChosen = true;
            break;
        case 'V': c.liftPlacement = true; break;
        default: break;
    }
}

}  // namespace

CommandLineChoice ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineChoice c;
    const bool switches = std::any_of(args.begin(), args.end(), IsSwitch);
    std::string text;
    for (const std::string& arg : args) {
        if (switches && !IsSwitch(arg)) continue;
        if (!text.empty()) text += ' ';
        text += arg;
    }
    text = text.substr(0, kCommandLineChars);

    if (switches) {
        // Each switch runs up to the character in front of the next slash.
        for (size_t slash = text.find('/'); slash != std::string::npos;) {
            const size_t next = text.find('/', slash + 1);
            const size_t end = next == std::string::npos ? text.size() : next - 1;
            TakeSwitch(SwitchWord(text, slash + 1, std::max(end, slash + 1)), c);
            slash = next;
        }
        return c;
    }

    std::string path;
    for (char ch : text)
        if (ch != '"') path.push_back(ch);
    path.erase(0, path.find_first_not_of(' '));
    if (path.size() <= 3) return c;
    const size_t m24 = path.find(".m24");
    const size_t remote = path.find("remote");
    // Kept whole: the path goes into the recent list, which a start from another folder
    // reads.
    if (m24 != std::string::npos && m24 > 0) {
        std::error_code ec;
        const std::filesystem::path whole = std::filesystem::absolute(path, ec);
        c.projectPath = ec ? path : whole.string();
    }
    if (remote != std::string::npos && remote > 0 && path.find(".tq7") != std::string::npos)
        c.transmitFile = path;
    return c;
}

}  // namespace koprana
