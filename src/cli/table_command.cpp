#include "table_command.h"

#include "cli_output.h"
#include "cli_session.h"
#include "gps/field_catalogue.h"
#include "reference_option.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kUsageError = 2;
const std::vector<int> kDefaultColumns = {0, 1, 2, 3}; // the table window's default columns

// The fields of a comma-separated list of identifiers or short names; none when one is unknown.
std::optional<std::vector<int>> ParseFieldList(std::string_view list)
{
  std::vector<int> fields;
  while (true) {
    const size_t comma = list.find(',');
    const int field = FieldIdFromText(list.substr(0, comma));
    if (field < 0)
      return std::nullopt;
    fields.push_back(field);
    if (comma == list.npos)
      return fields;
    list.remove_prefix(comma + 1);
  }
}

// A CSV cell: quoted, with its quotes doubled, when it holds a separator, a quote or a line end.
std::string CsvCell(const std::string& text)
{
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  return quoted + '"';
}

class TableWriter {
public:
  explicit TableWriter(bool csv) : m_csv(csv) {}

  void Cell(const std::string& text)
  {
    if (m_cells > 0)
      m_line += m_csv ? ',' : '\t';
    m_line += m_csv ? CsvCell(text) : text;
    ++m_cells;
  }
  // False when standard output takes no more.
  bool EndLine()
  {
    m_line += '\n';
    const bool written = WriteOutput(m_line);
    m_line.clear();
    m_cells = 0;
    return written;
  }

private:
  bool m_csv;
  std::string m_line;
  int m_cells = 0;
};

} // namespace

int RunTableCommand(const CliArgs& args)
{
  if (args.files.size() != 1)
    return kUsageError;
  std::optional<std::vector<int>> fields = kDefaultColumns;
  bool csv = false;
  ReferenceOption reference;
  for (const auto& [name, value] : args.options) {
    if (reference.Take(name, value))
      continue;
    if (name == "fields")
      fields = ParseFieldList(value);
    else if (name == "format" && (value == "tsv" || value == "csv"))
      csv = value == "csv";
    else
      return kUsageError;
  }
  if (!fields || !reference.IsValid())
    return kUsageError;

  CliSession session(args);
  if (!session.Load(args.files[0]) || !reference.Apply(session))
    return 1;
  const GPSDataArray& track = session.Track();
  TableWriter table(csv);
  table.Cell("N");
  for (int field : *fields)
    table.Cell(FieldName(field));
  bool written = table.EndLine();
  for (int i = 0; written && i < track.Count(); ++i) {
    table.Cell(std::to_string(i + 1));
    for (int field : *fields)
      table.Cell(GetFieldText(track, i, field));
    written = table.EndLine();
  }
  return 0; // a failed write is reported as the output is finished
}
