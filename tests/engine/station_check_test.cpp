// The station text reach check against the built-in host: which texts a new
// reference reaches and accepts, the widening search, the marker and layers
// of a failed check, the polygon command under a decimal-comma locale, a
// command line that draws nothing, and the check inside a replace run.
#include "engine/station_check.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <locale>
#include <numbers>

#include "cadhost/drawing.h"
#include "cadhost/entity.h"
#include "engine/flags.h"
#include "engine/marker.h"
#include "engine/replace_run.h"
#include "inventory/block_grid.h"

#include "../inventory/work_window_fixture.h"
#include "failing_insert_host.h"

namespace workwindow_test {
namespace {

// Every reference in these tests is put here unless a test passes another point, and the marker of
// a failed check is expected at this same point.
const cad::Point3 kAt{100, 100, 0};

// A single-line text or a multi-line text on a layer.
struct PlacedText {
  std::string text;
  double x = 0;
  double y = 0;
  // False places a single-line text through the model; true makes Place build an MTEXT entity
  // directly in the drawing's model space instead.
  bool multiLine = false;
  // Texts default to the station text layer; the case on layer HEADS shows that a text on another
  // layer is not reached.
  std::string layer = engine::kStationTextLayer;
};

class StationCheckTest : public WorkWindowTest {
 public:
  void SetUp() override {
    WorkWindowTest::SetUp();
    // The check's texts and the new references are put on these layers, so both must exist before
    // anything is placed.
    doc->Layers()->Add(engine::kStationTextLayer);
    doc->Layers()->Add("HEADS");
    MakeBlock("SPRAY");
    // VALVE gets two attribute tags and is the block the check works on; PLUG is used as the block
    // without attributes, for which the check returns NotChecked.
    MakeBlock("VALVE", {"STATION", "MODEL"});
    MakeBlock("PLUG");
  }

  void Place(const PlacedText& placed) {
    if (!placed.multiLine) {
      model->AddText(placed.text, {placed.x, placed.y, 0}, 1.0)->Layer(placed.layer);
      return;
    }
    // A multi-line text is built as a raw MTEXT entity and handed straight to the drawing's model
    // space.
    cadhost::Entity entity;
    entity.type = "MTEXT";
    entity.layer = placed.layer;
    cadhost::MTextData text;
    text.value = placed.text;
    text.insertion = {placed.x, placed.y, 0};
    entity.data = text;
    doc->drawing().AddEntity(doc->drawing().db().ModelSpace(), std::move(entity));
  }

  // An old reference at `at` and its replacement, as the run hands them over.
  engine::ReplacedReference Replacement(const std::string& block, double scale = 1.0,
                                        cad::Point3 at = kAt) {
    engine::ReplacedReference reference;
    // The old reference is always a SPRAY at the same point, so only the new block and its scale
    // differ between tests.
    reference.oldReference = model->InsertBlock(at, "SPRAY", 1, 1, 1, 0);
    reference.newReference = model->InsertBlock(at, block, scale, scale, scale, 0);
    reference.newReference->Layer("HEADS");
    // Only a block with attributes gets "1-A" in its first one; a failed check leaves this value,
    // which is what the cases expect as the first attribute.
    if (reference.newReference->HasAttributes()) {
      reference.newReference->GetAttributes().at(0)->TextString("1-A");
    }
    reference.insertionPoint = at;
    reference.scale = scale;
    return reference;
  }
  engine::ReplacedReference Replacement() { return Replacement("VALVE"); }

  // Counts the command line's echo of each polygon command, one per widening step the check takes.
  long PolygonCommands() const {
    long count = 0;
    for (const std::string& line : doc->commandLine().History()) count += line == "Command: polygon";
    return count;
  }
  // The check must delete every reach polygon it draws, so tests expect this to stay zero.
  long ModelSpacePolylines() const {
    long count = 0;
    for (long i = 0; i < model->Count(); ++i) count += model->Item(i)->ObjectName() == "AcDbPolyline";
    return count;
  }
  std::string CurrentLayer() const { return doc->ActiveLayer()->Name(); }

  // Filled by the check; reachCount is expected to equal the number of markers drawn.
  engine::RunCounts counts;
};

TEST_F(StationCheckTest, StationNumberOfATextTakesTheNumberBeforeTheFirstDash) {
  struct Case {
    const char* text;
    std::optional<std::string> number;
  };
  // A number is taken only when the text has digits (a dot allowed) right up to its first dash:
  // "12.5-B" gives "12.5" and "7-" gives "7". A missing dash ("12"), a leading dash ("-5"), a
  // letter or space before the dash ("12A-1", "1 2-A") or an empty text give none.
  const std::vector<Case> cases{
      {"12-A", "12"}, {"7-", "7"},        {"12-A-3", "12"}, {"12.5-B", "12.5"},
      {"AB-1", {}},   {"-5", {}},         {"12", {}},       {"12A-1", {}},
      {"", {}},       {"1 2-A", {}},      {"--", {}}};
  for (const Case& c : cases) EXPECT_EQ(engine::StationNumber(c.text), c.number) << c.text;
}

// Reference at (100, 100); each case: the texts around it and what the check does.
TEST_F(StationCheckTest, WhatTheReferenceReaches) {
  struct Case {
    const char* name;
    std::vector<PlacedText> texts;
    engine::StationCheckResult result;
    const char* firstAttribute;  // after the check
    const char* layer;           // of the new reference, and current afterwards
    const char* markerWording;   // empty: no marker
    long polygons;               // reach polygons drawn
  };
  using engine::StationCheckResult;
  // The polygon count is the number of widening steps: a text 10 away is found at the first, one
  // 20 away only at the third, one 26 away at none of three. Placement order matters: a
  // non-station text found before an accepted one is passed over, but any text after the accepted
  // one fails with ">1 TextString Found", as do two different station texts. The same text twice
  // is accepted. A multi-line text stops the widening at the first step without being counted.
  const std::vector<Case> cases{
      {"one text 10 away", {{"12-A", 110, 100}}, StationCheckResult::Accepted, "12-A", "12-V", "", 1},
      {"only text 20 away", {{"7-C", 120, 100}}, StationCheckResult::Accepted, "7-C", "7-V", "", 3},
      {"nothing within 24", {{"7-C", 126, 100}}, StationCheckResult::Failed, "1-A", "-V",
       "No valid Text Reached", 3},
      {"same text twice", {{"12-A", 110, 100}, {"12-A", 95, 92}}, StationCheckResult::Accepted,
       "12-A", "12-V", "", 1},
      {"two different texts", {{"12-A", 110, 100}, {"13-B", 95, 92}}, StationCheckResult::Failed,
       "1-A", "-V", ">1 TextString Found", 1},
      {"AB-1 alone", {{"AB-1", 105, 100}}, StationCheckResult::Failed, "1-A", "-V",
       "No valid Text Reached", 1},
      {"dash first", {{"-5", 105, 100}}, StationCheckResult::Failed, "1-A", "-V",
       "No valid Text Reached", 1},
      {"accepted then another", {{"12-A", 105, 100}, {"NOTE", 95, 100}},
       StationCheckResult::Failed, "1-A", "-V", ">1 TextString Found", 1},
      {"passed over before the accepted one", {{"NOTE", 95, 100}, {"12-A", 105, 100}},
       StationCheckResult::Accepted, "12-A", "12-V", "", 1},
      {"multi-line text ends the widening uncounted",
       {{"12-A", 105, 100, true}, {"14-A", 120, 100}}, StationCheckResult::Failed, "1-A", "-V",
       "No valid Text Reached", 1},
      {"text on another layer", {{"12-A", 105, 100, false, "HEADS"}}, StationCheckResult::Failed,
       "1-A", "-V", "No valid Text Reached", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh fixture and is torn down at the end of the loop body, so one
    // case's texts and references cannot be reached by the next.
    SetUp();
    counts = {};
    ui.ClearLines();
    for (const PlacedText& text : c.texts) Place(text);
    const engine::ReplacedReference reference = Replacement();

    EXPECT_EQ(engine::CheckStationText(ui, reference, counts), c.result);
    EXPECT_EQ(reference.newReference->GetAttributes().at(0)->TextString(), c.firstAttribute);
    EXPECT_EQ(reference.newReference->Layer(), c.layer);
    // The check makes the reference's layer current as well, so both must match the case.
    EXPECT_EQ(CurrentLayer(), c.layer);
    EXPECT_EQ(PolygonCommands(), c.polygons);
    EXPECT_EQ(ModelSpacePolylines(), 0);
    const auto markers = References("zLemon");
    EXPECT_EQ(counts.reachCount, static_cast<long>(markers.size()));
    if (std::string(c.markerWording).empty()) {
      EXPECT_TRUE(markers.empty());
    } else if (!markers.empty()) {
      ASSERT_EQ(markers.size(), 1U);
      EXPECT_EQ(markers[0]->GetAttributes().at(0)->TextString(), c.markerWording);
      EXPECT_EQ(markers[0]->Layer(), engine::kFlagLayer);
      EXPECT_EQ(markers[0]->InsertionPoint(), kAt);
      EXPECT_EQ(markers[0]->color(), cad::kColorRed);
    }
    // The check itself shows no message box in any of these cases.
    EXPECT_TRUE(Messages().empty()) << ui.Transcript();
    TearDown();
  }
}

TEST_F(StationCheckTest, ReferenceWithoutAttributesIsNotChecked) {
  Place({"12-A", 105, 100});
  const engine::ReplacedReference reference = Replacement("PLUG");
  const long entities = model->Count();
  const std::string layer = CurrentLayer();
  EXPECT_EQ(engine::CheckStationText(ui, reference, counts), engine::StationCheckResult::NotChecked);
  // Nothing may be drawn, not even a polygon, and neither the reference's layer nor the current
  // layer changes.
  EXPECT_EQ(model->Count(), entities);
  EXPECT_EQ(PolygonCommands(), 0);
  EXPECT_EQ(reference.newReference->Layer(), "HEADS");
  EXPECT_EQ(CurrentLayer(), layer);
  EXPECT_EQ(counts.reachCount, 0);
}

TEST_F(StationCheckTest, MarkerGrowsWithTheReferenceScale) {
  const engine::ReplacedReference reference = Replacement("VALVE", 2.0);
  EXPECT_EQ(engine::CheckStationText(ui, reference, counts), engine::StationCheckResult::Failed);
  const auto markers = References("zLemon");
  ASSERT_EQ(markers.size(), 1U);
  // The marker's scale is the marker size ratio times the reference's scale: with scale 2 it is
  // twice the ratio.
  EXPECT_DOUBLE_EQ(markers[0]->XScaleFactor(), engine::kMarkerSizeRatio * 2.0);
}

// The command the check sends draws a 12-sided polygon whose edges touch the
// circle of the reach radius, wherever the reference lies.
TEST_F(StationCheckTest, CommandDrawsTheCircumscribedTwelveSidedPolygon) {
  // A negative, fractional centre with a nonzero z checks that the polygon lands around the point
  // wherever it lies.
  const cad::Point3 center{-1234.125, 0.1, 5};
  doc->SendCommand(engine::ReachPolygonCommand(center, 18));
  const auto polygon = model->Item(model->Count() - 1);
  ASSERT_EQ(polygon->ObjectName(), "AcDbPolyline");
  EXPECT_TRUE(polygon->Closed());
  const std::vector<double> xy = polygon->Coordinates();
  // Twelve corners, two coordinates each.
  ASSERT_EQ(xy.size(), 24U);
  // A polygon whose edges touch a circle of radius r has its corners at r / cos(π/12): for r = 18
  // that is 18 / 0.9659 ≈ 18.63, the distance every corner is checked against.
  const double corner = 18 / std::cos(std::numbers::pi / 12);
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    EXPECT_NEAR(std::hypot(xy[i] - center.x, xy[i + 1] - center.y), corner, 1e-9) << i;
  }
}

// A numpunct that writes numbers as German users do.
class DecimalComma : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three, so a stream using this facet would write 1e7 as "10.000.000"; the expected
  // commands below show no grouping.
  std::string do_grouping() const override { return "\3"; }
};

// Makes the C library's numbers German (decimal comma), compiling the locale
// into `folder` when the system has none installed. False when neither works.
bool GermanNumericLocale(const std::filesystem::path& folder) {
  // An installed German locale is used as it is.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) return true;
  // Otherwise localedef compiles de_DE with UTF-8 into the folder, its output silenced.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() +
                              "' > /dev/null 2>&1";
  // A nonzero exit means the locale could not be compiled.
  if (std::system(command.c_str()) != 0) return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  // LOCPATH, set just above, makes the C library look for the compiled locale in the folder on
  // this second try.
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST_F(StationCheckTest, NumbersInTheCommandIgnoreTheUsersLocale) {
  // The name is copied into a string because the pointer setlocale returns may be overwritten by
  // the next setlocale call.
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  const bool german = GermanNumericLocale(folder);
  if (german) {
    char written[16];
    // Proves the C library now writes 1.5 as "1,5", so the command strings below are tested
    // against a decimal-comma printf.
    std::snprintf(written, sizeof written, "%.1f", 1.5);
    EXPECT_STREQ(written, "1,5");
  }
  // The C++ global locale gets the decimal-comma facet too; previous holds the old one for
  // restoring.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new DecimalComma));

  // Expected: a dot as decimal point, no grouping, z written as 0 even when the point has one, and
  // fields ended by carriage returns.
  EXPECT_EQ(engine::ReachPolygonCommand({1234.5, -0.25, 7}, 18), "polygon\r12\r1234.5,-0.25,0\rC\r18\r");
  EXPECT_EQ(engine::ReachPolygonCommand({1e7, 3, 0}, 12), "polygon\r12\r10000000,3,0\rC\r12\r");
  Place({"12-A", 110.5, 100.25});
  const engine::ReplacedReference reference = Replacement("VALVE", 1.0, {100.5, 100.25, 0});
  // The whole check, with a text 10 away, still sends one polygon and accepts under both locales.
  EXPECT_EQ(engine::CheckStationText(ui, reference, counts), engine::StationCheckResult::Accepted);
  EXPECT_EQ(PolygonCommands(), 1);

  // Both locales and LOCPATH go back to what they were, so later tests run with the old number
  // format.
  std::locale::global(previous);
  std::setlocale(LC_NUMERIC, previousC.c_str());
  ::unsetenv("LOCPATH");
  // Reported last: without a German C locale only the C++ side was tested.
  EXPECT_TRUE(german) << "no German locale could be made; only the C++ locale was German";
}

// A drawing whose command line takes the input and draws nothing.
class DeafCommandLineDocument : public FailingInsertDocument {
 public:
  // Wraps the real document so everything but the command line behaves as usual.
  explicit DeafCommandLineDocument(cad::DocumentPtr real) : FailingInsertDocument(std::move(real), 0) {}
  // Swallows every command, so no reach polygon appears.
  void SendCommand(const std::string&) override {}
};
class DeafCommandLineApplication : public FailingInsertApplication {
 public:
  explicit DeafCommandLineApplication(const cad::ApplicationPtr& real)
      : FailingInsertApplication(real, 0),
        document_(std::make_shared<DeafCommandLineDocument>(real->ActiveDocument())) {}
  // Code that asks the application for its document gets the deaf wrapper.
  cad::DocumentPtr ActiveDocument() const override { return document_; }

 private:
  cad::DocumentPtr document_;
};

// The command draws nothing, so the last entity is the station text drawn
// before: it is not taken for the polygon (and not deleted); the user is told
// and the reference is marked.
TEST_F(StationCheckTest, NoReachPolygonIsToldAndMarked) {
  // The reference is inserted before the text, so the text is the newest model-space entity when
  // the check looks for its polygon.
  const engine::ReplacedReference reference = Replacement();
  Place({"12-A", 105, 100});
  // Installed only after setup, so the reference and the text were made through the real host.
  host::Host().application = std::make_shared<DeafCommandLineApplication>(app);

  EXPECT_EQ(engine::CheckStationText(ui, reference, counts), engine::StationCheckResult::Failed);
  ASSERT_EQ(Messages().size(), 1U);
  EXPECT_EQ(Messages()[0],
            "message title=\"CkReachText.value = Checked\" icon=information buttons=ok default=1 "
            "text=\"No reach polygon found\"");
  const auto markers = References("zLemon");
  ASSERT_EQ(markers.size(), 1U);
  EXPECT_EQ(markers[0]->GetAttributes().at(0)->TextString(), "No valid Text Reached");
  EXPECT_EQ(reference.newReference->Layer(), "-V");
  EXPECT_EQ(counts.reachCount, 1);
  // The text must still exist: the check did not delete it as if it were its polygon.
  bool textKept = false;
  for (long i = 0; i < model->Count(); ++i) {
    const cad::EntityPtr entity = model->Item(i);
    textKept |= entity->ObjectName() == "AcDbText" && entity->TextString() == "12-A";
  }
  EXPECT_TRUE(textKept);
}

class StationCheckRunTest : public StationCheckTest {
 public:
  // Wires the services with the given hooks and opens the work window. It sets SPRAY's row to be
  // replaced by VALVE from this drawing on HEADS, clicks the reach-text and erase boxes and starts
  // the replace. Lines are cleared just before, so Messages() holds only the run's output.
  void Run(engine::ReplaceRunHooks hooks = {}) {
    engine::ReplaceRunServices run;
    run.hooks = std::move(hooks);
    Wire(std::move(run));
    form.Show();
    const int row = GridRowOf("SPRAY");
    form.MSHBlockDefs.TextMatrix(row, inventory::kColReplaceWith, "VALVE");
    form.MSHBlockDefs.TextMatrix(row, inventory::kColPath, inventory::kInDrawing);
    form.MSHBlockDefs.TextMatrix(row, inventory::kColLayer, "HEADS");
    form.CkReachText.UserClick();
    form.CkEraseBlocks.UserClick();
    ui.ClearLines();
    form.CmdReplace.UserClick();
  }
  // The value the transfer writes into every new reference.
  static engine::ReplaceRunHooks WritingTransfer() {
    engine::ReplaceRunHooks hooks;
    // loadMatches returns a fixed result, and the transfer writes FROM-OLD into every new
    // reference's first attribute before the check runs.
    hooks.loadMatches = [](engine::RunRow&) { return engine::RowMatches{true, "asdf42", {}}; };
    hooks.transferAttributes = [](engine::RunRow&, const engine::RowMatches&,
                                  const engine::ReplacedReference& reference, engine::RunCounts&) {
      reference.newReference->GetAttributes().at(0)->TextString("FROM-OLD");
    };
    return hooks;
  }
  std::string Attribute(const cad::BlockReferencePtr& reference) {
    return reference->GetAttributes().at(0)->TextString();
  }
};

// The work window wires the check itself; the accepted text replaces what the
// transfer wrote, a failed reference keeps it, and the summary counts it.
TEST_F(StationCheckRunTest, RunChecksEveryNewReferenceAfterTheTransfer) {
  // The text at 108 is 8 from the first reference; the second, at 300, reaches nothing and fails.
  Insert("SPRAY", 100, 100);
  Insert("SPRAY", 300, 100);
  Place({"12-A", 108, 100});
  const std::string current = CurrentLayer();
  Run(WritingTransfer());

  const auto valves = References("VALVE");
  ASSERT_EQ(valves.size(), 2U);
  // The accepted text overwrites what the transfer wrote.
  EXPECT_EQ(Attribute(valves[0]), "12-A");
  EXPECT_EQ(valves[0]->Layer(), "12-V");
  // A failed reference keeps the transferred value.
  EXPECT_EQ(Attribute(valves[1]), "FROM-OLD");
  EXPECT_EQ(valves[1]->Layer(), "-V");
  EXPECT_EQ(References("zLemon").size(), 1U);
  EXPECT_EQ(ModelSpacePolylines(), 0);
  // The check switches the current layer per reference, yet after the run the user's layer is
  // current again.
  EXPECT_EQ(CurrentLayer(), current);
  ASSERT_EQ(Messages().size(), 1U) << ui.Transcript();
  EXPECT_NE(Messages()[0].find("title=\"Blocks Replaced\""), std::string::npos);
  EXPECT_NE(Messages()[0].find("text=\"1 Blocks replaced reached zero or >1 piece of Station "
                               "Text\\rLemon's have been drawn around the blocks\""),
            std::string::npos);
}

// The marker cannot be inserted: the reference's whole replacement is taken
// back (its polygon, layers and marker with it) and it is not counted as
// reaching no text, but as not replaced.
TEST_F(StationCheckRunTest, FailureInsideTheCheckTakesTheReplacementBack) {
  Insert("SPRAY", 100, 100);
  // Insertion 1 is the replacement, insertion 2 the marker.
  host::Host().application = std::make_shared<FailingInsertApplication>(app, 2);
  Run();

  EXPECT_TRUE(References("VALVE").empty());
  EXPECT_EQ(References("SPRAY").size(), 1U);
  EXPECT_TRUE(References("zLemon").empty());
  EXPECT_EQ(ModelSpacePolylines(), 0);
  // The failure layer made during the check is taken back too.
  EXPECT_THROW(doc->Layers()->Item("-V"), cad::HostError);
  ASSERT_EQ(Messages().size(), 1U) << ui.Transcript();
  // The reference is counted only as not replaced, not among those reaching zero texts.
  EXPECT_EQ(Messages()[0].find("reached zero"), std::string::npos);
  EXPECT_NE(Messages()[0].find("1 Blocks could not be replaced"), std::string::npos);
}

}  // namespace
}  // namespace workwindow_test
