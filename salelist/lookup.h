#pragma once
// Item name, tax code and specification of a sales-list row: the specification cut from a full
// goods name, the exact look-up of a name in the catalogue, and the search for catalogue names
// inside a full goods name.
//
// Texts are compared exactly (letter case counts, nothing is trimmed except where a function
// says so). Positions count UTF-16 units; for the rules here that orders and cuts texts exactly
// as counting characters would.

#include "catalogue/codes/name_index.h"
#include "core/brannic_export.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace salelist {

// The specification cut from a full goods name: the text before the first occurrence of the
// first Chinese character (U+4E00..U+9FFF) that follows a non-Chinese one. The empty text when
// no Chinese character follows a non-Chinese one. Not trimmed ("尺寸：M6 螺丝" gives
// "尺寸：M6 "); a Chinese head stays ("纸A4纸" cuts at the first 纸 and gives "").
BRANNIC_EXPORT QString derive_guige(const QString &fullName);
// Where derive_guige cuts: the length of the specification, -1 when no Chinese character
// follows a non-Chinese one (derive_guige then gives the null text).
BRANNIC_EXPORT int guige_length(const QString &fullName);

// The catalogue, indexed for the two look-ups of a reader. Built once per read from the
// reader's catalogue copy; the copy is kept, so a later reload of the catalogue changes nothing.
// The look-ups change nothing: several threads may search one index.
class BRANNIC_EXPORT CodeIndex
{
public:
    explicit CodeIndex(const CatalogueCopy &catalogue);

    struct Match
    {
        QString name; // catalogue name as stored; empty when nothing was found
        QString code; // its tax code; empty when nothing was found
    };

    int size() const { return m_exact.size(); }
    const QString &name(int index) const { return m_exact.name(index); }
    const QString &code(int index) const { return m_exact.code(index); }

    // Position of the first entry (catalogue order) whose name equals the text with white space
    // removed at both ends; -1 when there is none.
    int find_bianma_exact(const QString &text) const { return m_exact.find(text); }

    // The entry found for a full goods name F. The candidates are the entries whose name occurs
    // in F, in catalogue order (an empty name occurs in every F); only the first two, A and B,
    // decide: none gives an empty match, one gives itself; of two, the longer wins when it
    // contains the shorter (equal names: A); otherwise the one whose first occurrence in F
    // starts further right. The cost grows with the length of F, not with the catalogue.
    Match find_bianma_in_name(const QString &fullName) const;

private:
    struct Pattern
    {
        int first = -1;  // first entry with this name
        int second = -1; // second entry with this name, -1 when unique
        int length = 0;
    };
    struct Edge
    {
        char16_t ch;
        int to;
    };

    // An edge of the trie as it is made: from a node, by a character, to a new node.
    struct TrieEdge
    {
        int from;
        Edge edge;
    };

    // The building steps, in this order. Fills m_patterns and the two entries of the empty name.
    void collect_patterns();
    // Positions in m_patterns, ordered by name.
    std::vector<int> patterns_by_name() const;
    // The trie of the distinct names, built from the names in `order`: fills m_pattern (one
    // place per node) and gives the edges in the order they were made.
    std::vector<TrieEdge> build_trie(const std::vector<int> &order);
    // The edges as compact lists per node (m_edgeBegin, m_edges) and the root's table.
    void lay_out_edges(const std::vector<TrieEdge> &made);
    // The failure links and the output links (m_fail, m_dict).
    void link_failures();

    // The automaton's move from a state by one character, and the child of a node by it (0: none).
    int step(int state, char16_t ch) const;
    int child(int node, char16_t ch) const;

    codes::NameIndex m_exact;
    int m_emptyFirst = -1, m_emptySecond = -1;

    // Aho-Corasick automaton over the distinct non-empty names. Node 0 is the root.
    std::vector<int> m_rootNext;   // root transitions by UTF-16 unit (0 = stay at the root)
    std::vector<int> m_edgeBegin;  // edges of node n: m_edges[m_edgeBegin[n] .. m_edgeBegin[n + 1])
    std::vector<Edge> m_edges;     // sorted by character within a node
    std::vector<int> m_fail;
    std::vector<int> m_pattern;    // pattern ending at the node, -1 when none
    std::vector<int> m_dict;       // nearest node on the failure chain that ends a pattern, -1
    std::vector<Pattern> m_patterns;
};

} // namespace salelist
