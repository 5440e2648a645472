// The known folders of the system. The core never asks the system for them: the program that
// hosts it finds them once (findFolders) and passes them on, tests point them anywhere.
#pragma once

#include "foundation/MString.h"

#include <string>

namespace tavimo {

// Folder paths without a trailing separator.
struct Folders {
    MString program;         // the folder holding the master goods file
    MString documents;       // the user's documents folder
    MString data;            // documents + "/Tavimo"
    MString sharedDocuments; // the public, shared documents folder
    MString appData;         // the user's application-data folder
};

// What findFolders reads from the environment; empty members count as unset.
struct FolderEnvironment {
    std::string home;       // $HOME
    std::string configHome; // $XDG_CONFIG_HOME
    std::string dataHome;   // $XDG_DATA_HOME
};

inline constexpr std::u16string_view kDataFolderName = u"Tavimo";

// The folders of the current user; `programFolder` is given by the caller.
Folders findFolders(const MString& programFolder);
// The same from an explicit environment: documents and public share from the user-dirs.dirs
// file of the configuration folder (default ~/.config), else ~/Documents and ~/Public;
// application data in $XDG_DATA_HOME, else ~/.local/share.
Folders findFolders(const MString& programFolder, const FolderEnvironment& environment);

// Makes the data folder when it is missing; false when it cannot be made.
bool ensureDataFolder(const Folders& folders);
// The folder `name` under the application-data folder, made when `make` is set and it is missing;
// empty when it had to be made and could not.
MString appDataFolder(const Folders& folders, std::u16string_view name, bool make);
// The first of the data, documents and program folder that exists; empty when none does.
MString defaultLocation(const Folders& folders);

} // namespace tavimo
