#pragma once
// A small strict XML reader for checking files the tool writes: the
// declaration, elements, attributes and character data with the five
// entities and character references. It fails on anything a conforming
// parser refuses that such files could hold (a raw < or & in a value, an
// unknown entity, unmatched or crossed tags, a repeated attribute, text
// outside the root, bytes that are not UTF-8), not on DTDs, which it does not read.
//   XmlDocument doc;
//   std::string error;
//   ASSERT_TRUE(ReadXml(bytes, &doc, &error)) << error;
//   doc.root.name == L"DefaultAssociations"
#include <string>
#include <utility>
#include <vector>

namespace brellin::test {

struct XmlElement {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes; // in file order, values decoded
    std::vector<XmlElement> children;
    std::wstring text; // the character data directly inside, decoded
};

struct XmlDocument {
    std::wstring version;  // of the declaration; empty without one
    std::wstring encoding; // of the declaration
    XmlElement root;
};

bool ReadXml(const std::string& bytes, XmlDocument* document, std::string* error);

} // namespace brellin::test
