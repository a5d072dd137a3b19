#include "testing/XlsxReader.h"

#include "testing/ZipReader.h"

#include <QXmlStreamReader>

#include <fstream>
#include <iterator>
#include <vector>

namespace hollis::test {

namespace {

// The built-in number format "@".
constexpr int kTextFormatId = 49;

QXmlStreamReader Reader(const std::string& xml) { return QXmlStreamReader(QByteArray::fromStdString(xml)); }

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

// Indexes of the cell formats whose number format is text.
std::set<int> TextStyles(const std::string& xml) {
  std::set<int> textFormats{kTextFormatId}, styles;
  QXmlStreamReader reader = Reader(xml);
  bool inCellXfs = false;
  int index = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isEndElement() && reader.name() == u"cellXfs") inCellXfs = false;
    if (!reader.isStartElement()) continue;
    const auto attributes = reader.attributes();
    if (reader.name() == u"numFmt" && attributes.value("formatCode") == u"@")
      textFormats.insert(attributes.value("numFmtId").toInt());
    if (reader.name() == u"cellXfs") inCellXfs = true;
    if (reader.name() == u"xf" && inCellXfs) {
      if (textFormats.count(attributes.value("numFmtId").toInt())) styles.insert(index);
      ++index;
    }
  }
  return styles;
}

}  // namespace

bool ReadXlsx(const std::string& path, XlsxSheet& sheet) {
  std::map<std::string, std::string> members;
  std::ifstream file(path, std::ios::binary);
  const std::string archive{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!ReadZipMembers(archive, members) || !members.count("xl/worksheets/sheet1.xml")) return false;
  QXmlStreamReader workbook = Reader(members["xl/workbook.xml"]);
  while (!workbook.atEnd() && sheet.name.empty())
    if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet")
      sheet.name = workbook.attributes().value("name").toString().toStdString();
  const std::vector<std::string> strings = SharedStrings(members["xl/sharedStrings.xml"]);
  const std::set<int> textStyles = TextStyles(members["xl/styles.xml"]);
  QXmlStreamReader reader = Reader(members["xl/worksheets/sheet1.xml"]);
  std::string ref, type;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attributes = reader.attributes();
    if (reader.name() == u"col") {
      for (int c = attributes.value("min").toInt(); c <= attributes.value("max").toInt(); ++c)
        sheet.widths[c - 1] = attributes.value("width").toDouble();
    } else if (reader.name() == u"c") {
      ref = attributes.value("r").toString().toStdString();
      type = attributes.value("t").toString().toStdString();
      if (attributes.hasAttribute("s") && textStyles.count(attributes.value("s").toInt())) sheet.textCells.insert(ref);
    } else if (reader.name() == u"v") {
      const QString value = reader.readElementText();
      const auto index = static_cast<std::size_t>(value.toULong());
      sheet.cells[ref] = type == "s" && index < strings.size() ? strings[index] : value.toStdString();
    }
  }
  return !reader.hasError();
}

}  // namespace hollis::test
