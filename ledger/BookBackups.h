// The dated backups of a book, for the programs on top of the core: where they lie and what they
// are called. The file work itself belongs to the store.
#pragma once

#include "store/Backup.h"
