/*
 * Loads a block row's stored attribute matches into a three-column match table, sorts them, reads
 * them back as numbers and copies old attribute values into each new reference by that table.
 * SetAttributeTransferHooks ties the steps together: loadMatches checks the block grid row, reads
 * the records, fills form.MSHSortAtts and reads it back sorted, and transferAttributes then
 * applies that table to every replaced reference and places a flag when the transfer reports one.
 */
#include "engine/attribute_transfer.h"

#include <cctype>
#include <string_view>

#include "engine/flags.h"
#include "matching/separator.h"

namespace engine {
namespace {

constexpr int kColAttributes = 2;
constexpr int kColMatched = 3;

// Only spaces are stripped, so "  12 " becomes "12"; empty or all-space input gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Any cell stoi rejects or cannot fit reads as -1, which TransferAttributes treats as out of
// range.
int TableNumber(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

bool RowHasMatches(const forms::FlexGrid& blockGrid, int row) {
  // Row 0 is the header, and a grid without a fourth column has no matched cell to test.
  if (row < 1 || row >= blockGrid.Rows() || blockGrid.Cols() <= kColMatched) return false;
  const std::string_view attributes = Trim(blockGrid.TextMatrix(row, kColAttributes));
  const std::string_view matched = Trim(blockGrid.TextMatrix(row, kColMatched));
  double count = 0.0;
  try {
    // stod takes a leading number, so "3 x" counts as 3; an empty cell or one not starting with a
    // number throws and gives false.
    count = std::stod(std::string(attributes));
  } catch (const std::exception&) {
    return false;
  }
  // The matched cell must begin with a digit from 1 to 9, so "2 of 3" passes while "0 of 3" and ""
  // do not.
  return count != 0.0 && !matched.empty() &&
         std::isdigit(static_cast<unsigned char>(matched.front())) != 0 && matched.front() != '0';
}

RowMatches LoadMatchTable(const matching::MatchRecordSet& records, forms::FlexGrid& table) {
  RowMatches loaded;
  // A record set without a separator joins its values with nothing between them.
  loaded.separator = records.separator.value_or("'none'");
  loaded.matchesExist = !records.matches.empty();
  // With no fixed rows, row 0 holds a match, and ReadMatchTable starts there.
  table.FixedRows(0);
  table.FixedCols(0);
  table.Cols(3);
  table.Rows(static_cast<int>(records.matches.size()));
  table.Clear();
  for (std::size_t i = 0; i < records.matches.size(); ++i) {
    const matching::AttributeMatch& match = records.matches[i];
    const int row = static_cast<int>(i);
    table.TextMatrix(row, 0, std::to_string(match.oldIndex));
    table.TextMatrix(row, 1, std::to_string(match.replacementIndex));
    table.TextMatrix(row, 2, std::to_string(match.order));
  }
  // The selection spans every row and columns 1 to 2, so rows sort by replacement index and then
  // by order, and column 0 stays with its row.
  if (table.Rows() > 1) {
    table.Row(0);
    table.RowSel(table.Rows() - 1);
    table.Col(1);
    table.ColSel(2);
    table.Sort(forms::SortCode::NumericAscending);
  }
  return loaded;
}

std::vector<TableMatch> ReadMatchTable(const forms::FlexGrid& table) {
  std::vector<TableMatch> matches;
  if (table.Cols() < 3) return matches;
  for (int row = table.FixedRows(); row < table.Rows(); ++row) {
    matches.push_back({TableNumber(table.TextMatrix(row, 0)), TableNumber(table.TextMatrix(row, 1)),
                       TableNumber(table.TextMatrix(row, 2))});
  }
  return matches;
}

std::string TransferAttributes(const std::vector<TableMatch>& table, const std::string& separator,
                               const cad::BlockReference& oldReference,
                               const cad::BlockReference& newReference, RunCounts& counts) {
  if (!oldReference.HasAttributes()) {
    ++counts.zeroAttributeCount;
    return kZeroAttsFlag;
  }
  const std::vector<cad::AttributeReferencePtr> oldAttributes = oldReference.GetAttributes();
  const std::vector<cad::AttributeReferencePtr> newAttributes = newReference.GetAttributes();
  const std::string join = matching::JoinText(separator);
  const auto oldCount = static_cast<int>(oldAttributes.size());
  const auto newCount = static_cast<int>(newAttributes.size());
  bool fewer = false;
  // Sorting puts matches to one replacement index next to each other. For matches 0→2 and 3→2,
  // attribute 2 first gets value 0, then value 0, the join text and value 3. A skipped blank value
  // leaves lastWritten as it was, so the chain goes on.
  int lastWritten = -1;
  for (const TableMatch& match : table) {
    // The loop continues, so the matches that fit are still copied before the reference is
    // flagged.
    if (match.oldIndex < 0 || match.oldIndex >= oldCount) {
      fewer = true;
      continue;
    }
    // The replacement block changed since the match was saved.
    if (match.replacementIndex < 0 || match.replacementIndex >= newCount) continue;
    const std::string value = oldAttributes[static_cast<std::size_t>(match.oldIndex)]->TextString();
    // An all-space old value leaves the target's text as it is.
    if (Trim(value).empty()) continue;
    cad::AttributeReference& target = *newAttributes[static_cast<std::size_t>(match.replacementIndex)];
    if (match.replacementIndex == lastWritten) {
      target.TextString(target.TextString() + join + value);
    } else {
      target.TextString(value);
    }
    lastWritten = match.replacementIndex;
  }
  if (!fewer) return {};
  ++counts.fewerAttributeCount;
  return kFewerAttsFlag;
}

void SetAttributeTransferHooks(ReplaceRunHooks& hooks, inventory::Frm_ReplaceBlocks& form,
                               std::filesystem::path storeFile) {
  // The shared holder lets every copy of the hook use one connection. It stays empty until the
  // first row that has matches.
  auto store = std::make_shared<std::unique_ptr<host::SettingsStore>>();
  // form is captured by reference, so it must outlive the hooks.
  hooks.loadMatches = [&form, store, storeFile](RunRow& row) {
    // The flag is cleared first so that a row without matches does not keep the previous row's
    // wording.
    row.attributeFlag.clear();
    if (!RowHasMatches(form.MSHBlockDefs, row.row)) return RowMatches{};
    matching::MatchRecordSet records;
    try {
      if (!*store) *store = std::make_unique<host::SettingsStore>(storeFile);
      records = matching::ReadMatchRecords(**store, row.oldName, row.replacementName);
    } catch (const host::SettingsStoreError& failure) {
      // Dropping the failed connection makes the next call open a new one.
      store->reset();
      throw host::SettingsStoreError("The attribute matches of " + row.oldName + " to " +
                                     row.replacementName +
                                     " could not be read; the blocks of this row and the rows "
                                     "after it were not replaced.\r" + failure.what());
    }
    RowMatches loaded = LoadMatchTable(records, form.MSHSortAtts);
    // Reading the table back from the grid gives the sorted order that TransferAttributes needs
    // for joining.
    loaded.table = ReadMatchTable(form.MSHSortAtts);
    return loaded;
  };
  hooks.transferAttributes = [](RunRow& row, const RowMatches& matches,
                                const ReplacedReference& reference, RunCounts& counts) {
    row.attributeFlag = TransferAttributes(matches.table, matches.separator,
                                           *reference.oldReference, *reference.newReference, counts);
    if (!row.attributeFlag.empty()) {
      const cad::BlockReference& made = *reference.newReference;
      AddAttributeFlag(row, made, {made.InsertionPoint(), made.Rotation(), row.attributeFlag});
    }
  };
}

}  // namespace engine
