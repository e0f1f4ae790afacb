#pragma once
// Localized texts are looked up by string id through this interface: from the
// string resources of a module on Windows, from a table in native tests.
#include <map>
#include <string>

namespace brellin {

class TextSource {
public:
    virtual ~TextSource() = default;
    // An id the source lacks yields the empty text.
    virtual std::wstring Load(unsigned id) const = 0;
};

class TableTextSource final : public TextSource {
public:
    TableTextSource() = default;
    explicit TableTextSource(std::map<unsigned, std::wstring> texts) : m_texts(std::move(texts)) {}
    std::wstring Load(unsigned id) const override
    {
        auto it = m_texts.find(id);
        return it == m_texts.end() ? std::wstring() : it->second;
    }
    void Set(unsigned id, std::wstring text) { m_texts[id] = std::move(text); }

private:
    std::map<unsigned, std::wstring> m_texts;
};

} // namespace brellin
