// File names and dialog filters the main window and the file commands share.
#pragma once

#include <QString>

namespace tavimo {

inline const QString kDefaultBookName = QStringLiteral("ユーザーの家計簿.tdb");
inline const QString kBookOpenFilter =
    QStringLiteral("タビモ家計簿ファイル(*.tdb)|*.tdb|全てのファイル(*.*)|*.*");
inline const QString kBookSaveFilter = QStringLiteral("タビモ家計簿ファイル(*.tdb)|*.tdb");
inline const QString kGoodsFileFilter = QStringLiteral("品名ファイル(*.tvf)|*.tvf|全てのファイル(*.*)|*.*");

// How a goods-name file is made: copied from the data folder's copy when there is one, or fresh
// from the master file; into a folder given, else the data folder or the shared documents.
struct GoodsFileCopy {
    bool fresh = false;  // from the master file even when the data folder holds a copy
    bool shared = false; // into the shared documents when no folder is given
};

} // namespace tavimo
