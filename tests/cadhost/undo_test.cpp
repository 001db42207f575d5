// Undo marks and undo steps of the built-in host: every change is recorded.
#include "host_fixture.h"

namespace cadhost::testing {
namespace {

class UndoTest : public HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    MakeBlock("OLD", {{"STATION", "1"}});
    MakeBlock("NEW", {{"STATION", "0"}});
    old = model->InsertBlock({0, 0, 0}, "OLD", 1, 1, 1, 0);
    old->GetAttributes()[0]->TextString("7-B");
    original = Snapshot();
  }
  // What a caller can see of the drawing.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> state;
    for (long i = 0; i < model->Count(); ++i) {
      auto e = model->Item(i);
      std::string line = e->ObjectName() + " " + e->Handle() + " " + e->Layer() + " " +
                         std::to_string(e->color());
      if (auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e)) {
        line += " " + ref->Name() + " " + std::to_string(ref->XScaleFactor());
        for (const auto& a : ref->GetAttributes()) line += " " + a->TagString() + "=" + a->TextString();
      }
      for (const auto& item : e->GetXData("")) line += " x" + std::to_string(item.code);
      state.push_back(line);
    }
    for (long i = 0; i < doc->Layers()->Count(); ++i) state.push_back("layer " + doc->Layers()->Item(i)->Name());
    for (long i = 0; i < doc->Blocks()->Count(); ++i) state.push_back("block " + doc->Blocks()->Item(i)->Name());
    state.push_back("current " + doc->ActiveLayer()->Name());
    return state;
  }
  // A replacement as a run makes it: new reference, values carried over, old erased.
  void Replace() {
    doc->Layers()->Add("NEWLAYER");
    doc->ActiveLayer(doc->Layers()->Item("NEWLAYER"));
    auto made = model->InsertBlock({0, 0, 0}, "NEW", 1, 1, 1, 0);
    made->GetAttributes()[0]->TextString(old->GetAttributes()[0]->TextString());
    made->SetXData({{1001, std::string("_BRTempSSet")}, {1000, std::string("stamp")}});
    made->ScaleEntity({0, 0, 0}, 2);
    made->color(cad::kColorRed);
    doc->Blocks()->Add({0, 0, 0}, "zLemon")->AddLine({0, 0, 0}, {1, 1, 0});
    auto set = NewSet("ssTemp");
    set->AddItems({old});
    set->Erase();
  }
  cad::BlockReferencePtr old;
  std::vector<std::string> original;
};

TEST_F(UndoTest, CancelUndoMarkRollsBackEverythingSinceTheMark) {
  doc->StartUndoMark();
  Replace();
  EXPECT_NE(Snapshot(), original);
  doc->CancelUndoMark();
  EXPECT_EQ(Snapshot(), original);
  EXPECT_EQ(old->GetAttributes()[0]->TextString(), "7-B");
  // The taken-back block name is free again.
  EXPECT_NO_THROW(doc->Blocks()->Add({0, 0, 0}, "zLemon"));
}

TEST_F(UndoTest, NestedMarksCancelOnlyTheInnerPart) {
  doc->StartUndoMark();
  model->AddLine({0, 0, 0}, {1, 0, 0});
  auto afterLine = Snapshot();
  doc->StartUndoMark();
  Replace();
  doc->CancelUndoMark();
  EXPECT_EQ(Snapshot(), afterLine);
  doc->EndUndoMark();
  EXPECT_THROW(doc->EndUndoMark(), cad::HostError);
  EXPECT_THROW(doc->CancelUndoMark(), cad::HostError);
}

TEST_F(UndoTest, AMarkedStepUndoesAndRedoesAsAWhole) {
  doc->StartUndoMark();
  Replace();
  doc->EndUndoMark();
  auto replaced = Snapshot();
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Snapshot(), original);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(Snapshot(), replaced);
  // The index follows: the erased old reference is not found by name.
  auto set = NewSet("check");
  set->Select(cad::SelectMode::All, {{2}, {"OLD"}});
  EXPECT_EQ(set->Count(), 0);
  ASSERT_TRUE(doc->Undo());
  set->Select(cad::SelectMode::All, {{2}, {"OLD"}});
  EXPECT_EQ(set->Count(), 1);
}

TEST_F(UndoTest, AnInnerMarkGivesBackTheStateOfAnEntityMadeBeforeIt) {
  doc->StartUndoMark();
  auto made = model->InsertBlock({0, 0, 0}, "NEW", 1, 1, 1, 0);
  made->GetAttributes()[0]->TextString("A");
  const auto madeAndFilled = Snapshot();
  doc->StartUndoMark();
  made->GetAttributes()[0]->TextString("B");
  made->color(cad::kColorRed);
  doc->CancelUndoMark();
  EXPECT_EQ(Snapshot(), madeAndFilled);
  doc->StartUndoMark();
  made->GetAttributes()[0]->TextString("C");
  doc->EndUndoMark();
  doc->EndUndoMark();
  const auto done = Snapshot();
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Snapshot(), original);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(Snapshot(), done);
  EXPECT_EQ(made->GetAttributes()[0]->TextString(), "C");
}

TEST_F(UndoTest, SavedTracksChanges) {
  // A new drawing with changes is not saved; without a saver Save fails and says why.
  EXPECT_FALSE(doc->Saved());
  try {
    doc->SaveAs("/tmp/x.dxf");
    FAIL();
  } catch (const cad::HostError& e) {
    EXPECT_NE(e.Description().find("writer"), std::string::npos);
  }
}

// References given the same extended data, as a run stamps them, keep it
// apart: changing, removing or adding to one's leaves the others' as they
// were, and undo gives each back its own.
TEST_F(UndoTest, ReferencesStampedAlikeKeepTheirExtendedDataApart) {
  const cad::XData stamp{{1001, std::string("_BRTempSSet")}, {1000, std::string("run 1")}};
  const cad::XData other{{1001, std::string("OTHERAPP")}, {1070, std::int32_t{5}}};
  std::vector<cad::BlockReferencePtr> refs;
  for (double x : {1.0, 2.0, 3.0}) refs.push_back(model->InsertBlock({x, 0, 0}, "NEW", 1, 1, 1, 0));
  for (const auto& ref : refs) ref->SetXData(stamp);
  doc->StartUndoMark();
  refs[0]->SetXData({{1001, std::string("_BRTempSSet")}, {1000, std::string("run 2")}});
  refs[1]->SetXData({{1001, std::string("_BRTempSSet")}});  // no items: removes the application's data
  refs[2]->SetXData(other);
  doc->EndUndoMark();
  EXPECT_EQ(refs[0]->GetXData(""), (cad::XData{{1001, std::string("_BRTempSSet")}, {1000, std::string("run 2")}}));
  EXPECT_TRUE(refs[1]->GetXData("").empty());
  cad::XData both = stamp;
  both.insert(both.end(), other.begin(), other.end());
  EXPECT_EQ(refs[2]->GetXData(""), both);
  ASSERT_TRUE(doc->Undo());
  for (const auto& ref : refs) EXPECT_EQ(ref->GetXData(""), stamp);
  ASSERT_TRUE(doc->Redo());
  EXPECT_TRUE(refs[1]->GetXData("").empty());
  EXPECT_EQ(refs[2]->GetXData(""), both);
}

}  // namespace
}  // namespace cadhost::testing
