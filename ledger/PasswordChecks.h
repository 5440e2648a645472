// What a new book password must be, for the programs on top of the core, so that the desktop
// program and the command-line tool refuse alike.
#pragma once

#include "store/PasswordRules.h"
