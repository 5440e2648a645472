// File names and dialog filters the main window and the file commands share.
#pragma once

#include <QString>

namespace tavimo {

inline const QString kDefaultBookName = QStringLiteral("ユーザーの家計簿.tdb");
inline const QString kBookOpenFilter =
    QStringLiteral("タビモ家計簿ファイル(*.tdb)|*.tdb|全てのファイル(*.*)|*.*");
inline const QString kBookSaveFilter = QStringLiteral("タビモ家計簿ファイル(*.tdb)|*.tdb");
inline const QString kGoodsFileFilter = QStringLiteral("品名ファイル(*.tvf)|*.tvf|全てのファイル(*.*)|*.*");

} // namespace tavimo
