// The goods-name file: its names, its header, and finding the one a book uses. Loading and
// saving are GoodsTree's (GoodsTree::load, GoodsTree::save, GoodsTree::saveAsText).
#pragma once

#include "foundation/MString.h"

#include <cstddef>
#include <string_view>

namespace tavimo {

class GoodsTree;

inline constexpr std::u16string_view kGoodsFileExtension = u"tvf";
inline constexpr std::u16string_view kDefaultGoodsFileName = u"tv品名ファイル.tvf";
inline constexpr std::u16string_view kMasterGoodsFileName = u"tv品名ファイル.msr";

inline constexpr int kGoodsFileVersion = 30; // version × 10
inline constexpr size_t kGoodsHeaderSize = 128;
inline constexpr size_t kGoodsRecordSize = 16;
inline constexpr std::string_view kGoodsMagic = "This is TreeNodeFile(Ver3.0)";
// What every version of the format begins its magic with.
inline constexpr std::string_view kGoodsMagicStem = "This is TreeNodeFile(Ver";

// Loads the book's goods-name file into `tree`, trying the stored path (or the default name),
// then the book's folder, the data folder and the shared documents folder with the same file
// name. Gives the number of the place that worked (1-4), or 0.
int findGoodsFile(GoodsTree& tree, const MString& storedPath, const MString& bookPath,
                  const MString& dataFolder, const MString& sharedFolder);

} // namespace tavimo
