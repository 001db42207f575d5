// Selection sets against the real built-in host: filters, spaces, modes.
#include <map>

#include "host_fixture.h"

namespace cadhost::testing {
namespace {

// Each test starts from one drawing made in a fixed order: a VALVE and two HEAD references in
// model space, one HEAD on layer IRR with extended data, a VALVE in paper space, then a text on
// IRR, so the text is the last entity created.
class SelectionTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    MakeBlock("VALVE");
    MakeBlock("HEAD");
    doc->Layers()->Add("IRR");
    valveModel = model->InsertBlock({0, 0, 0}, "VALVE", 1, 1, 1, 0);
    headModel = model->InsertBlock({10, 0, 0}, "HEAD", 1, 1, 1, 0);
    headOnIrr = model->InsertBlock({20, 0, 0}, "HEAD", 1, 1, 1, 0);
    headOnIrr->Layer("IRR");
    // Gives headOnIrr extended data under the application name "Flags", which the 1001 filter
    // cases match in any case.
    headOnIrr->SetXData({{1001, std::string("Flags")}, {1000, std::string("x")}});
    valvePaper = doc->PaperSpace()->InsertBlock({0, 0, 0}, "VALVE", 1, 1, 1, 0);
    text = model->AddText("12-A", {30, 0, 0}, 1);
    text->Layer("IRR");
  }
  cad::BlockReferencePtr valveModel, headModel, headOnIrr, valvePaper;
  cad::TextPtr text;
};

// One SelectAll run: `types` and `values` are paired entry by entry into a filter, and `expected`
// names SetUp's fixtures in the order the set must list them.
struct FilterCase {
  std::string name;
  std::vector<std::int16_t> types;
  std::vector<std::string> values;
  std::vector<std::string> expected;  // which fixtures, by name
};

class SelectionFilterTest : public SelectionTest,
                            public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SelectionFilterTest, SelectAllKeepsWhatEveryEntryAccepts) {
  std::map<std::string, cad::EntityPtr> named{{"valveModel", valveModel}, {"headModel", headModel},
                                              {"headOnIrr", headOnIrr},   {"valvePaper", valvePaper},
                                              {"text", text}};
  std::vector<std::string> expected;
  // Names are turned into handles only here, because the fixtures exist only after SetUp has run.
  for (const auto& n : GetParam().expected) expected.push_back(named.at(n)->Handle());
  auto set = NewSet();
  set->Select(cad::SelectMode::All, {GetParam().types, GetParam().values});
  EXPECT_EQ(Handles(set), expected);
}

// The no-filter case lists every model-space entity before the paper-space one. Code 67 chooses
// the space: "" and "0" mean model space, "1" paper space. Codes 2, 8 and 1001 match in any case.
// Two entries that no entity can satisfy together take nothing.
INSTANTIATE_TEST_SUITE_P(
    Filters, SelectionFilterTest,
    ::testing::Values(
        FilterCase{"NoFilterTakesBothSpaces", {}, {}, {"valveModel", "headModel", "headOnIrr", "text", "valvePaper"}},
        FilterCase{"BlockNameAnyCase", {2}, {"valve"}, {"valveModel", "valvePaper"}},
        FilterCase{"BlockNameModelSpaceOnly", {2, 67}, {"VALVE", ""}, {"valveModel"}},
        FilterCase{"SpaceZeroIsModelSpace", {67, 2}, {"0", "VALVE"}, {"valveModel"}},
        FilterCase{"PaperSpaceOnly", {2, 67}, {"VALVE", "1"}, {"valvePaper"}},
        FilterCase{"BlockAndLayer", {2, 8}, {"HEAD", "irr"}, {"headOnIrr"}},
        FilterCase{"LayerTakesTextsAndReferences", {8, 67}, {"IRR", ""}, {"headOnIrr", "text"}},
        FilterCase{"TypeAndLayer", {0, 8}, {"TEXT", "IRR"}, {"text"}},
        FilterCase{"ExtendedDataApplication", {1001, 67}, {"flags", ""}, {"headOnIrr"}},
        FilterCase{"ConflictingEntriesTakeNothing", {2, 2}, {"HEAD", "VALVE"}, {}},
        FilterCase{"UnknownBlockTakesNothing", {2}, {"NOPE"}, {}}),
    [](const auto& info) { return info.param.name; });

// Each call below must throw before it adds anything, so the set is still empty at the end.
TEST_F(SelectionTest, BadFiltersAndModesFailWithADescription) {
  auto set = NewSet();
  // Two codes but only one value.
  EXPECT_THROW(set->Select(cad::SelectMode::All, {{2, 8}, {"X"}}), cad::HostError);
  EXPECT_THROW(set->Select(cad::SelectMode::All, {{62}, {"1"}}), cad::HostError);
  // 67 accepts only the space values used above, so "2" is refused.
  EXPECT_THROW(set->Select(cad::SelectMode::All, {{67}, {"2"}}), cad::HostError);
  // A polygon mode through Select, an All mode through SelectByPolygon, and a polygon of only two
  // points are each refused.
  EXPECT_THROW(set->Select(cad::SelectMode::WindowPolygon), cad::HostError);
  EXPECT_THROW(set->SelectByPolygon(cad::SelectMode::All, {0, 0, 0, 1, 0, 0, 1, 1, 0}), cad::HostError);
  EXPECT_THROW(set->SelectByPolygon(cad::SelectMode::WindowPolygon, {0, 0, 0, 1, 0, 0}), cad::HostError);
  EXPECT_EQ(set->Count(), 0);
}

TEST_F(SelectionTest, LastIsTheLastEntityCreatedAndSkipsErasedOnes) {
  auto set = NewSet();
  set->Select(cad::SelectMode::Last);
  ASSERT_EQ(set->Count(), 1);
  EXPECT_EQ(set->Item(0)->Handle(), text->Handle());
  // Last follows creation order across both spaces, so once the text is erased it falls back to
  // valvePaper, which was created just before it.
  text->Delete();
  auto again = NewSet("again");
  again->Select(cad::SelectMode::Last);
  ASSERT_EQ(again->Count(), 1);
  EXPECT_EQ(again->Item(0)->Handle(), valvePaper->Handle());
  // An attribute reference is part of its reference, never "last" itself.
  MakeBlock("TAGGED", {{"STATION", "1"}});
  auto tagged = model->InsertBlock({50, 0, 0}, "TAGGED", 1, 1, 1, 0);
  auto last = NewSet("last");
  last->Select(cad::SelectMode::Last);
  EXPECT_EQ(last->Item(0)->Handle(), tagged->Handle());
}

TEST_F(SelectionTest, SetLifecycle) {
  auto sets = doc->SelectionSets();
  auto set = sets->Add("SS2");
  // Set names are unique regardless of case, and a lookup in any case returns the name as it was
  // first given.
  EXPECT_THROW(sets->Add("ss2"), cad::HostError);
  EXPECT_EQ(sets->Item("Ss2")->Name(), "SS2");
  set->Select(cad::SelectMode::All, {{2}, {"HEAD"}});
  set->Select(cad::SelectMode::All, {{2}, {"HEAD"}});  // adds nothing twice
  EXPECT_EQ(set->Count(), 2);
  set->Clear();
  EXPECT_EQ(set->Count(), 0);
  set->AddItems({headModel, valveModel, headModel});  // a repeat is added once
  EXPECT_EQ(set->Count(), 2);
  // After Delete the set object refuses every call, while its members and its name stay usable.
  set->Delete();  // the set goes, its entities stay
  EXPECT_THROW(sets->Item("SS2"), cad::HostError);
  EXPECT_THROW(set->Count(), cad::HostError);
  EXPECT_NO_THROW(headModel->Handle());
  EXPECT_NO_THROW(sets->Add("SS2"));
}

TEST_F(SelectionTest, EraseDeletesEveryMemberWithItsAttributes) {
  MakeBlock("TAGGED", {{"STATION", "1"}, {"FLOW", "2"}});
  auto tagged = model->InsertBlock({50, 0, 0}, "TAGGED", 1, 1, 1, 0);
  auto attribute = tagged->GetAttributes().at(0);
  auto set = NewSet();
  set->AddItems({tagged, headModel});
  // Erasing deletes TAGGED together with its attributes, so the attribute can no longer be read or
  // found by its handle. Model space then holds only valveModel, headOnIrr and the text, three
  // entities.
  set->Erase();
  EXPECT_EQ(set->Count(), 0);
  EXPECT_THROW(tagged->Name(), cad::HostError);
  EXPECT_THROW(attribute->TextString(), cad::HostError);
  EXPECT_THROW(doc->HandleToObject(attribute->Handle()), cad::HostError);
  auto all = NewSet("all");
  all->Select(cad::SelectMode::All, {{67}, {""}});
  EXPECT_EQ(all->Count(), 3);
}

TEST_F(SelectionTest, ErasedMembersDropOutOfASet) {
  auto set = NewSet();
  set->Select(cad::SelectMode::All, {{2}, {"HEAD"}});
  headModel->Delete();
  // The erased member leaves the set without being removed from it explicitly.
  ASSERT_EQ(set->Count(), 1);
  EXPECT_EQ(set->Item(0)->Handle(), headOnIrr->Handle());
}

TEST_F(SelectionTest, IndexedSelectionsFollowChangesAndUndo) {
  // Each probe makes a set named "probe" and deletes it again, so the next probe can reuse the
  // name.
  auto select = [this](std::int16_t code, const std::string& value) {
    auto set = NewSet("probe");
    set->Select(cad::SelectMode::All, {{code}, {value}});
    auto handles = Handles(set);
    set->Delete();
    return handles;
  };
  // Searched once so the indexes exist, then changed many times.
  EXPECT_EQ(select(8, "IRR").size(), 2u);
  doc->StartUndoMark();
  // The last pass is i = 99, which is odd, so headModel ends on IRR with "Flags" data and is found
  // by both the layer probe and the extended-data probe.
  for (int i = 0; i < 100; ++i) {
    headModel->Layer(i % 2 ? "IRR" : "0");
    headModel->SetXData({{1001, std::string("Flags")}, {1000, std::to_string(i)}});
  }
  EXPECT_EQ(select(8, "irr"), (std::vector<std::string>{headModel->Handle(), headOnIrr->Handle(), text->Handle()}));
  EXPECT_EQ(select(1001, "FLAGS"), (std::vector<std::string>{headModel->Handle(), headOnIrr->Handle()}));
  headModel->Delete();
  EXPECT_EQ(select(2, "HEAD"), (std::vector<std::string>{headOnIrr->Handle()}));
  // Cancelling the mark rolls back the 100 edits and the erase together, so headModel returns to a
  // layer other than IRR, with no extended data, and is a HEAD reference once more.
  doc->CancelUndoMark();
  EXPECT_EQ(select(8, "IRR"), (std::vector<std::string>{headOnIrr->Handle(), text->Handle()}));
  EXPECT_EQ(select(1001, "Flags"), (std::vector<std::string>{headOnIrr->Handle()}));
  EXPECT_EQ(select(2, "HEAD"), (std::vector<std::string>{headModel->Handle(), headOnIrr->Handle()}));
}

// An L-shaped (concave) polygon: the notch at the upper right is outside.
//   (0,10)-(5,10)-(5,5)-(10,5)-(10,0)-(0,0)
const std::vector<double> kLShape{0, 0, 0, 10, 0, 0, 10, 5, 0, 5, 5, 0, 5, 10, 0, 0, 10, 0};

class PolygonTest : public HostTest {};

TEST_F(PolygonTest, WindowTakesOnlyWhatLiesWhollyInsideAConcavePolygon) {
  MakeBlock("B");  // a 2 x 1 rectangle from the insertion point
  // B spans 1..3 by 1..2, inside the L. inNotch spans 7..9 by 7..8, inside the bounding box but in
  // the cut-out corner. acrossEdge spans 4..6 by 6..7 across x = 5.
  auto inside = model->InsertBlock({1, 1, 0}, "B", 1, 1, 1, 0);
  auto inNotch = model->InsertBlock({7, 7, 0}, "B", 1, 1, 1, 0);      // in the box, not the L
  auto acrossEdge = model->InsertBlock({4, 6, 0}, "B", 1, 1, 1, 0);   // crosses x = 5
  auto outside = model->InsertBlock({20, 20, 0}, "B", 1, 1, 1, 0);
  // Insertion point inside, but scaled content reaches out of the polygon.
  auto bigFromInside = model->InsertBlock({1, 1, 0}, "B", 10, 1, 1, 0);
  // Insertion point outside the polygon, rotated content lies wholly inside.
  auto rotatedIn = model->InsertBlock({3, -0.5, 0}, "B", 1, 1, 1, 3.14159265358979 / 2);
  (void)outside;

  auto window = NewSet("window");
  window->SelectByPolygon(cad::SelectMode::WindowPolygon, kLShape);
  EXPECT_EQ(Handles(window), (std::vector<std::string>{inside->Handle()}));

  auto crossing = NewSet("crossing");
  crossing->SelectByPolygon(cad::SelectMode::CrossingPolygon, kLShape);
  // Crossing takes everything that touches the L. inNotch and outside touch nothing and are not
  // taken.
  EXPECT_EQ(Handles(crossing), (std::vector<std::string>{inside->Handle(), acrossEdge->Handle(),
                                                         bigFromInside->Handle(),
                                                         rotatedIn->Handle()}));
  (void)inNotch;
}

TEST_F(PolygonTest, RotatedReferenceLyingInsideIsTakenByWindow) {
  MakeBlock("B");
  // Rotated a quarter turn about (3, 1): the content spans x 2..3, y 1..3.
  auto rotated = model->InsertBlock({3, 1, 0}, "B", 1, 1, 1, 3.14159265358979 / 2);
  auto window = NewSet();
  window->SelectByPolygon(cad::SelectMode::WindowPolygon, kLShape);
  EXPECT_EQ(Handles(window), (std::vector<std::string>{rotated->Handle()}));
}

TEST_F(PolygonTest, TextIsJudgedByItsExtentsNotItsInsertionPoint) {
  // Inserted inside the L, but eight characters of height 1 run past x = 10.
  auto longText = model->AddText("STATION7", {4, 1, 0}, 1);
  auto shortText = model->AddText("7", {1, 1, 0}, 1);
  // Inserted outside (in the notch) but reaching across x = 5 into the L.
  auto reaching = model->AddText("ABCDEFGH", {-2, 7, 0}, 1);
  auto window = NewSet("window");
  window->SelectByPolygon(cad::SelectMode::WindowPolygon, kLShape);
  EXPECT_EQ(Handles(window), (std::vector<std::string>{shortText->Handle()}));
  auto crossing = NewSet("crossing");
  // All three texts pass the layer "0" filter, so the filter leaves the crossing result unchanged.
  crossing->SelectByPolygon(cad::SelectMode::CrossingPolygon, kLShape, {{8}, {"0"}});
  EXPECT_EQ(Handles(crossing), (std::vector<std::string>{longText->Handle(), shortText->Handle(),
                                                         reaching->Handle()}));
}

TEST_F(PolygonTest, PolygonSelectionFollowsChangesAndTakesModelSpaceOnly) {
  MakeBlock("B");
  auto moved = model->InsertBlock({20, 20, 0}, "B", 1, 1, 1, 0);
  doc->PaperSpace()->InsertBlock({1, 1, 0}, "B", 1, 1, 1, 0);
  // Scaling about the origin by 0.1 moves the insertion point from (20, 20) to (2, 2) and shrinks
  // the 2 x 1 content to 0.2 x 0.1.
  moved->ScaleEntity({0, 0, 0}, 0.1);  // now at (2, 2), 0.2 x 0.1
  auto window = NewSet();
  // The lowercase "b" matches block B. The empty 67 value drops the paper-space reference at (1,
  // 1), which would otherwise also lie inside the L.
  window->SelectByPolygon(cad::SelectMode::WindowPolygon, kLShape, {{2, 67}, {"b", ""}});
  EXPECT_EQ(Handles(window), (std::vector<std::string>{moved->Handle()}));
  moved->Delete();
  auto after = NewSet("after");
  // With no filter, the paper-space reference inside the L is still not taken, so a polygon
  // searches model space alone.
  after->SelectByPolygon(cad::SelectMode::CrossingPolygon, kLShape);
  EXPECT_EQ(after->Count(), 0);
}

TEST_F(PolygonTest, ChangingABlockDefinitionMovesItsReferencesInTheIndex) {
  auto block = MakeBlock("GROWS");
  auto reference = model->InsertBlock({1, 1, 0}, "GROWS", 1, 1, 1, 0);
  auto window = NewSet("before");
  window->SelectByPolygon(cad::SelectMode::WindowPolygon, kLShape);
  EXPECT_EQ(window->Count(), 1);
  // The new line moves the reference's extents out to (31, 31), and the far square 25..35 now
  // finds it only if the index was updated.
  block->AddLine({0, 0, 0}, {30, 30, 0});  // now reaches far outside
  auto crossingFar = NewSet("far");
  crossingFar->SelectByPolygon(cad::SelectMode::CrossingPolygon,
                               {25, 25, 0, 35, 25, 0, 35, 35, 0, 25, 35, 0});
  EXPECT_EQ(Handles(crossingFar), (std::vector<std::string>{reference->Handle()}));
}

// The index is brought up to date lazily; a selection made between edits inside
// one open undo mark must still see each edit, attributes included, and the
// undo and redo of the whole step.
TEST_F(PolygonTest, SelectionsBetweenEditsInsideOneMarkSeeEveryEdit) {
  MakeBlock("SHORT", {{"NAME", "A"}});
  // 120 characters of height 0.1 run 9.6 units from x = 0.2 in the block.
  MakeBlock("LONG", {{"NAME", std::string(120, 'W')}});
  const std::vector<double> square{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
  // The strip from x 10.5 to 11 catches only content that runs past the square's right edge.
  const std::vector<double> pastTheSquare{10.5, 0, 0, 11, 0, 0, 11, 3, 0, 10.5, 3, 0};
  auto select = [this](cad::SelectMode mode, const std::vector<double>& polygon) {
    auto set = NewSet("probe");
    set->SelectByPolygon(mode, polygon);
    auto handles = Handles(set);
    set->Delete();
    return handles;
  };
  // This first search builds the index, so each later probe relies on the lazy update seeing the
  // edits made since.
  EXPECT_TRUE(select(cad::SelectMode::WindowPolygon, square).empty());  // the index exists
  doc->StartUndoMark();
  auto shortOne = model->InsertBlock({1, 5, 0}, "SHORT", 1, 1, 1, 0);
  EXPECT_EQ(select(cad::SelectMode::WindowPolygon, square), (std::vector<std::string>{shortOne->Handle()}));
  auto longOne = model->InsertBlock({1, 1, 0}, "LONG", 1, 1, 1, 0);
  // The LONG attribute starts at x 1 + 0.2 = 1.2 and runs 9.6 units to 10.8. Window therefore
  // leaves it out, and crossing on the strip from 10.5 takes it.
  EXPECT_EQ(select(cad::SelectMode::WindowPolygon, square), (std::vector<std::string>{shortOne->Handle()}));
  EXPECT_EQ(select(cad::SelectMode::CrossingPolygon, pastTheSquare),
            (std::vector<std::string>{longOne->Handle()}));
  // Scaled by 0.5 about the origin, the insertion point moves to (0.5, 0.5) and the attribute now
  // spans x 0.6..5.4, wholly inside the square.
  longOne->ScaleEntity({0, 0, 0}, 0.5);  // now wholly inside
  shortOne->Delete();
  EXPECT_EQ(select(cad::SelectMode::WindowPolygon, square), (std::vector<std::string>{longOne->Handle()}));
  EXPECT_TRUE(select(cad::SelectMode::CrossingPolygon, pastTheSquare).empty());
  doc->EndUndoMark();
  // Undo removes the whole mark, both insertions included, so nothing touches the square. Redo
  // brings back the final state: longOne scaled and shortOne erased.
  ASSERT_TRUE(doc->Undo());
  EXPECT_TRUE(select(cad::SelectMode::CrossingPolygon, square).empty());
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(select(cad::SelectMode::CrossingPolygon, square), (std::vector<std::string>{longOne->Handle()}));
}

}  // namespace
}  // namespace cadhost::testing
