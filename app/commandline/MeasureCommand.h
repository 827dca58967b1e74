#ifndef TENARAI_APP_COMMANDLINE_MEASURECOMMAND_H
#define TENARAI_APP_COMMANDLINE_MEASURECOMMAND_H

#include <QString>

/**
 * @brief `tenarai --measure DRAWING REFERENCE`: measures any image of dark lines on a light
 * ground against any picture, both laid into the cell as the program lays its own, and prints
 * one line on standard output, "aspect_pct=+12.3 tilt_deg=-3.1 agreement_pct=81
 * coverage_pct=64" or "not measured: <why>" (the keys the same in every language), with exit
 * status 0. A file that is missing, not a regular file or not an image: a message on standard
 * error and exit status 2, without waiting on it.
 */
int RunMeasureCommand(const QString& drawing, const QString& reference);

#endif
