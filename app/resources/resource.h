/* Identifiers of the program's resources (read by the resource compiler and by C++). */
#pragma once

#define IDI_LAUNCHER 128
#define IDD_LAUNCHER_SKIN 129
#define IDD_LAUNCHER_COMPANION 102
#define IDD_GAME 107
