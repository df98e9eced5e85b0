/*
 * Checks that data assets are loaded once and shared, and that a file of the wrong sort gives null
 * and a log message. Components reach an asset through their Rec field and tests through
 * LoadDataAsset; both must end at the same instance for one path.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"

namespace dd::test {
namespace {

class DataAssetTest : public ContentTest {};

TEST_F(DataAssetTest, ADataAssetSharedByTwoObjectsIsOneInstance) {
  WriteFile("Data/Slot_1", R"({"type": "Recipe", "Height": 2.5, "Colour": "#FF0000", "Parts": [1, 2]})");
  WriteFile("doll", R"({"name": "Doll", "components": [{"type": "Everything", "Rec": "Data/Slot_1"}]})");
  // The same file written differently: the leading slash and the extension are dropped, so both
  // components find one asset.
  WriteFile("box", R"({"name": "Box", "components": [{"type": "Everything", "Rec": "/Data/Slot_1.json"}]})");
  Everything* a = Instantiate(world, "doll")->GetComponent<Everything>();
  Everything* b = Instantiate(world, "box")->GetComponent<Everything>();
  Recipe* ra = a->Rec.get();
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra, b->Rec.get());
  EXPECT_EQ(ra, LoadDataAsset<Recipe>("Data/Slot_1").get());
  // The file has no "name", so the last part of its path is used; a name in the file wins, as
  // "Tall one" does in the next test.
  EXPECT_EQ(ra->name, "Slot_1");
  EXPECT_EQ(ra->path, "Data/Slot_1");
  EXPECT_FLOAT_EQ(ra->Height, 2.5f);
  EXPECT_EQ(ra->Colour, Color::Red());
  // A change through one user is what every other user sees.
  ra->Parts.push_back(3);
  EXPECT_EQ(b->Rec->Parts.size(), 3u);
}

TEST_F(DataAssetTest, AFileOfAnotherTypeOrNoFileLoadsNothing) {
  WriteFile("template", R"({"name": "T", "components": []})");
  WriteFile("Data/Other", R"({"type": "Potion"})");
  WriteFile("Data/Named", R"({"type": "Recipe", "name": "Tall one"})");
  LogCapture logs;
  // Valid JSON, but without a "type" key it is an object template and not a data asset.
  EXPECT_EQ(LoadDataAsset<Recipe>("template"), nullptr);
  EXPECT_TRUE(logs.Contains("not a data asset"));
  EXPECT_EQ(LoadDataAsset<Recipe>("Data/Other"), nullptr);
  EXPECT_TRUE(logs.Contains("expected a Recipe asset"));
  EXPECT_EQ(LoadDataAsset<Recipe>("Data/None"), nullptr);
  EXPECT_TRUE(logs.Contains("Data/None"));
  EXPECT_EQ(LoadDataAsset<Recipe>("Data/Named")->name, "Tall one");
}

}  // namespace
}  // namespace dd::test
