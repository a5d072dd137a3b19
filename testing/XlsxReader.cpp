/*
 * Turns an .xlsx file into an XlsxSheet by unpacking the zip archive into a map of parts and
 * streaming through the XML of four of them. The workbook part gives the sheet's name, while the
 * shared strings and styles become lookup tables. The worksheet comes last because its cells point
 * into both tables by index. Results are added to the caller's sheet, which is not cleared first,
 * so pass an empty one.
 */
#include "testing/XlsxReader.h"

#include "common/ZipArchive.h"

#include <QXmlStreamReader>

#include <fstream>
#include <iterator>
#include <vector>

namespace hollis::test {

namespace {

// The built-in number formats a writer may refer to by id alone.
const std::map<int, std::string> kBuiltInFormats = {
    {1, "0"}, {2, "0.00"}, {9, "0%"}, {10, "0.00%"}, {49, "@"},
};

// A missing part arrives here as empty text; the first read then fails, which ends the caller's
// loop and leaves its result empty.
QXmlStreamReader Reader(const std::string& xml) { return QXmlStreamReader(QByteArray::fromStdString(xml)); }

// Keeps one entry per si element, in file order, since cells refer to strings by position. Rich
// text is split over several t elements, so "Net " and "profit" within one si are joined to "Net
// profit".
std::vector<std::string> SharedStrings(const std::string& xml) {
  std::vector<std::string> strings;
  QXmlStreamReader reader = Reader(xml);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    if (reader.name() == u"si")
      strings.emplace_back();
    else if (reader.name() == u"t" && !strings.empty())
      strings.back() += reader.readElementText().toStdString();
  }
  return strings;
}

// The number format code of each cell format that has one, by index.
std::map<int, std::string> CellFormats(const std::string& xml) {
  // codes maps a number format id to its code; styles maps a cell format's position to that code.
  std::map<int, std::string> codes = kBuiltInFormats, styles;
  QXmlStreamReader reader = Reader(xml);
  bool inCellXfs = false;
  int index = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    // Only xf elements inside cellXfs count. Those in cellStyleXfs would shift the index that
    // cells use.
    if (reader.isEndElement() && reader.name() == u"cellXfs") inCellXfs = false;
    if (!reader.isStartElement()) continue;
    const auto attributes = reader.attributes();
    if (reader.name() == u"numFmt")
      codes[attributes.value("numFmtId").toInt()] = attributes.value("formatCode").toString().toStdString();
    if (reader.name() == u"cellXfs") inCellXfs = true;
    if (reader.name() == u"xf" && inCellXfs) {
      const auto code = codes.find(attributes.value("numFmtId").toInt());
      if (code != codes.end()) styles[index] = code->second;
      // Formats without a known code still take a position: ids 0 and 2 give only styles[1] =
      // "0.00".
      ++index;
    }
  }
  return styles;
}

}  // namespace

bool ReadXlsx(const std::string& path, XlsxSheet& sheet) {
  std::ifstream file(path, std::ios::binary);
  const std::string archive{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<ZipMember> list;
  if (!ReadZipMembers(archive, list)) return false;
  std::map<std::string, std::string> members;
  for (ZipMember& member : list) members[member.name] = std::move(member.content);
  // Only the worksheet is required; the lookups with [] elsewhere create an empty entry for an
  // absent part.
  if (!members.count("xl/worksheets/sheet1.xml")) return false;
  QXmlStreamReader workbook = Reader(members["xl/workbook.xml"]);
  while (!workbook.atEnd() && sheet.name.empty())
    if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet")
      sheet.name = workbook.attributes().value("name").toString().toStdString();
  const std::vector<std::string> strings = SharedStrings(members["xl/sharedStrings.xml"]);
  const std::map<int, std::string> formats = CellFormats(members["xl/styles.xml"]);
  QXmlStreamReader reader = Reader(members["xl/worksheets/sheet1.xml"]);
  // Set at each c element and still valid when its v child is reached.
  std::string ref, type;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attributes = reader.attributes();
    if (reader.name() == u"col") {
      // min and max are 1-based and inclusive, so 2 to 4 fills keys 1, 2 and 3.
      for (int c = attributes.value("min").toInt(); c <= attributes.value("max").toInt(); ++c)
        sheet.widths[c - 1] = attributes.value("width").toDouble();
    } else if (reader.name() == u"c") {
      ref = attributes.value("r").toString().toStdString();
      type = attributes.value("t").toString().toStdString();
      const auto format = attributes.hasAttribute("s") ? formats.find(attributes.value("s").toInt()) : formats.end();
      if (format != formats.end()) sheet.formats[ref] = format->second;
      if (format != formats.end() && format->second == "@") sheet.textCells.insert(ref);
    } else if (reader.name() == u"v") {
      const QString value = reader.readElementText();
      // Used only for type "s": value 3 then means strings[3]. An index past the table leaves the
      // raw value as the text.
      const auto index = static_cast<std::size_t>(value.toULong());
      sheet.cells[ref] = type == "s" && index < strings.size() ? strings[index] : value.toStdString();
      // A cell without a type holds a number.
      if (type.empty()) sheet.numbers[ref] = value.toDouble();
    }
  }
  // Reflects the worksheet's XML alone; after an error, the cells read so far stay in sheet.
  return !reader.hasError();
}

}  // namespace hollis::test
