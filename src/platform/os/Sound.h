#pragma once

#include <QString>

namespace os {

// Plays sound files without waiting, through the desktop's sound service.
// A new sound stops the one still playing. Where no sound device exists the
// program stays silent.
class Sound {
public:
    // False when the file is missing or cannot be played.
    static bool play(const QString& file);
    static void stop();
};

} // namespace os
