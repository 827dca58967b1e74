#ifndef TENARAI_RASTER_KILLPOINT_H
#define TENARAI_RASTER_KILLPOINT_H

#include <QByteArray>
#include <csignal>

/**
 * @brief A point at which the tests of what survives a kill end the program at once, as
 * `kill -9` would: when the environment variable TENARAI_KILL_AT names it. Anywhere else it
 * costs one comparison.
 */
inline void KillPoint(const char* name)
{
    static const QByteArray at = qgetenv("TENARAI_KILL_AT");
    if (!at.isEmpty() && at == name)
        std::raise(SIGKILL);
}

#endif
