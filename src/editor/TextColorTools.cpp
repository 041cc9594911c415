/*
 * Maps a tool's key to its text colour by a linear search of a fixed table.
 */
#include "editor/TextColorTools.h"

#include <algorithm>
#include <iterator>

namespace {

struct ColorTool {
    const char* key;
    qint32 color;
};

// Values are blue, green, red from the high byte down: 0x408000 is blue 0x40, green 0x80, red 0.
const ColorTool kColorTools[] = {
    {"mnuAquaText", 0xFFFF00},  {"mnuBlackText", 0x000000},     {"mnuBlueText", 0xFF0000},
    {"mnuFusciaText", 0xFF00FF}, {"mnuGreenText", 0x408000},     {"mnuGreyText", 0x808080},
    {"mnuMaroonText", 0x000080}, {"mnuNavyText", 0xA00000},      {"mnuNeonGreenText", 0x00FF00},
    {"mnuOliveText", 0x008080},  {"mnuPurpleText", 0x800080},    {"mnuRedText", 0x0000FF},
    {"mnuSilverText", 0xC0C0C0}, {"mnuTealText", 0x808040},      {"mnuWhiteText", 0xFFFFFF},
    {"mnuYellowText", 0x00FFFF},
};

} // namespace

std::optional<qint32> TextColorOfTool(const QString& key)
{
    const auto* tool = std::find_if(std::begin(kColorTools), std::end(kColorTools),
                                    [&key](const ColorTool& c) { return key == QLatin1String(c.key); });
    // An empty result is needed because 0 is a real colour here, black.
    if (tool == std::end(kColorTools)) return std::nullopt;
    return tool->color;
}
