#pragma once

// Full satellite databases for the benchmarks: 120 analog programs, 100 digital packets and
// 50 DVB-S2 transponders of nine programs each, with the four band letters in turn.

#include <string>

namespace koprana {

inline constexpr char kLetters[] = {'h', 'v', 'H', 'V'};

inline std::string Fixed5(std::string text) {
    text.resize(5, '\0');
    return text;
}

inline std::string PacketLine(char kind, const std::string& satellite, int i) {
    std::string line = std::string(1, kind) + "#" + satellite + " TP " + std::to_string(i) + "#" +
                       kLetters[i % 4] + "#" + Fixed5(std::to_string(10700 + 13 * i)) + "#" +
                       std::to_string(1000 + i) + "#1#27500#3/4";
    for (int p = 0; p < 9; ++p) line += "#Program " + std::to_string(p);
    return line + "\r\n";
}

inline std::string FullDatabase(const std::string& satellite) {
    std::string text = "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n";
    for (int i = 0; i < 120; ++i)
        text += "A#" + satellite + " TV " + std::to_string(i) + "#" + kLetters[i % 4] + "#" +
                Fixed5(std::to_string(10700 + 10 * i)) + "#7,020#7,200#S#2#5\r\n";
    text += "***Digitale Programme***\r\n";
    for (int i = 0; i < 100; ++i) text += PacketLine('D', satellite, i);
    text += "***DVB-S2 Transponder***\r\n";
    for (int i = 100; i < 150; ++i) text += PacketLine('2', satellite, i);
    return text;
}

}  // namespace koprana
