// Feeds any bytes, split into lines, to one parser with all four callbacks set. The first byte
// chooses what the callbacks answer, so both ways of every checksum decision are explored.

#include "gps/nmea_parser.h"
#include "gps/geo_engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class Answers {
public:
  explicit Answers(uint8_t bits) : m_bits(bits) {}

  bool OnUnknownCommand(const char* line) { return Answer(0, line); }
  bool OnParseError(const char* line) { return Answer(1, line); }
  bool OnNoCRC(const char* line) { return Answer(2, line); }
  bool OnCRCError(const char* line) { return Answer(3, line); }

private:
  // Reads the whole line, as a logging callback would.
  bool Answer(int bit, const char* line)
  {
    m_seen += std::char_traits<char>::length(line);
    return (m_bits >> bit) & 1;
  }

  uint8_t m_bits;
  size_t m_seen = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  GeoEngineInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  Answers answers(data[0]);
  GPS_NMEAParser parser;
  parser.OnUnknownCommand = BindMethod<&Answers::OnUnknownCommand>(&answers);
  parser.OnParseError = BindMethod<&Answers::OnParseError>(&answers);
  parser.OnNoCRC = BindMethod<&Answers::OnNoCRC>(&answers);
  parser.OnCRCError = BindMethod<&Answers::OnCRCError>(&answers);

  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    parser.ProcessLine(line.c_str());
    GPS_NMEAParser::GetField(line.c_str(), static_cast<int>(line.size() % 24));
    start = end + 1;
  }
  parser.FinishEpoch();
  return 0;
}
