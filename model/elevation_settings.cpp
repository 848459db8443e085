/*
 * Gives the program its single shared copy of the elevation settings.
 */
#include "model/elevation_settings.h"

TElevationSettings ElevationSettings;
