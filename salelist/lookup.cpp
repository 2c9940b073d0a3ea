#include "salelist/lookup.h"

#include "core/helpers.h"

#include <algorithm>

namespace salelist {

QString derive_guige(const QString &fullName)
{
    const int length = guige_length(fullName);
    return length < 0 ? QString() : fullName.left(length);
}

int guige_length(const QString &fullName)
{
    bool nonChinese = false;
    for (QChar ch : fullName) {
        if (!is_chinese_char(ch))
            nonChinese = true;
        else if (nonChinese)
            return fullName.indexOf(ch);
    }
    return -1;
}

CodeIndex::CodeIndex(const CatalogueCopy &catalogue)
    : m_exact(catalogue)
{
    collect_patterns();
    const std::vector<TrieEdge> made = build_trie(patterns_by_name());
    lay_out_edges(made);
    link_failures();
}

void CodeIndex::collect_patterns()
{
    // A name's first entry holds its pattern; a later entry of the same name is its second.
    const int count = m_exact.size();
    std::vector<int> patternOfEntry(size_t(count), -1);
    for (int i = 0; i < count; ++i) {
        const QString &name = m_exact.name(i);
        if (name.isEmpty()) {
            if (m_emptyFirst < 0)
                m_emptyFirst = i;
            else if (m_emptySecond < 0)
                m_emptySecond = i;
            continue;
        }
        const int first = m_exact.first_named(name);
        if (first == i) {
            patternOfEntry[size_t(i)] = int(m_patterns.size());
            m_patterns.push_back(Pattern{i, -1, int(name.size())});
        } else if (Pattern &p = m_patterns[size_t(patternOfEntry[size_t(first)])]; p.second < 0) {
            p.second = i;
        }
    }
}

std::vector<int> CodeIndex::patterns_by_name() const
{
    std::vector<int> order(m_patterns.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return m_exact.name(m_patterns[size_t(a)].first) < m_exact.name(m_patterns[size_t(b)].first);
    });
    return order;
}

std::vector<CodeIndex::TrieEdge> CodeIndex::build_trie(const std::vector<int> &order)
{
    // A name shares with the trie only the path of its common head with the name before it, and
    // the children of a node are made in the order of their characters.
    std::vector<TrieEdge> made;
    std::vector<int> patternAt{-1};
    std::vector<int> path{0}; // path[k]: node of the first k characters of the name before
    const QString *previous = nullptr;
    for (const int k : order) {
        const QString &name = m_exact.name(m_patterns[size_t(k)].first);
        int common = 0;
        if (previous) {
            const int most = std::min(name.size(), previous->size());
            while (common < most && name.at(common) == previous->at(common))
                ++common;
        }
        path.resize(size_t(common) + 1);
        for (int c = common; c < name.size(); ++c) {
            const int to = int(patternAt.size());
            patternAt.push_back(-1);
            made.push_back(TrieEdge{path.back(), Edge{name.at(c).unicode(), to}});
            path.push_back(to);
        }
        patternAt[size_t(path.back())] = k;
        previous = &name;
    }
    m_pattern = std::move(patternAt);
    return made;
}

void CodeIndex::lay_out_edges(const std::vector<TrieEdge> &made)
{
    // Compact edge lists: grouped by node, each group in the order the edges were made.
    const size_t nodes = m_pattern.size();
    m_rootNext.assign(0x10000, 0);
    m_edgeBegin.assign(nodes + 1, 0);
    for (const TrieEdge &m : made)
        ++m_edgeBegin[size_t(m.from) + 1];
    for (size_t n = 0; n < nodes; ++n)
        m_edgeBegin[n + 1] += m_edgeBegin[n];
    m_edges.resize(made.size());
    std::vector<int> fill(m_edgeBegin.begin(), m_edgeBegin.end() - 1);
    for (const TrieEdge &m : made) {
        if (m.from == 0)
            m_rootNext[m.edge.ch] = m.edge.to;
        m_edges[size_t(fill[size_t(m.from)]++)] = m.edge;
    }
}

void CodeIndex::link_failures()
{
    // Breadth first, so that a node's failure link is known before its children's.
    const size_t nodes = m_pattern.size();
    m_fail.assign(nodes, 0);
    m_dict.assign(nodes, -1);
    std::vector<int> queue;
    queue.reserve(nodes);
    for (int e = m_edgeBegin[0]; e < m_edgeBegin[1]; ++e)
        queue.push_back(m_edges[size_t(e)].to);
    for (size_t q = 0; q < queue.size(); ++q) {
        const int u = queue[q];
        for (int e = m_edgeBegin[size_t(u)]; e < m_edgeBegin[size_t(u) + 1]; ++e) {
            const Edge &edge = m_edges[size_t(e)];
            const int f = step(m_fail[size_t(u)], edge.ch);
            m_fail[size_t(edge.to)] = f;
            m_dict[size_t(edge.to)] = m_pattern[size_t(f)] >= 0 ? f : m_dict[size_t(f)];
            queue.push_back(edge.to);
        }
    }
}

int CodeIndex::child(int node, char16_t ch) const
{
    const Edge *first = m_edges.data() + m_edgeBegin[size_t(node)];
    const Edge *last = m_edges.data() + m_edgeBegin[size_t(node) + 1];
    if (last - first <= 8) {
        for (const Edge *e = first; e != last; ++e)
            if (e->ch == ch)
                return e->to;
        return 0;
    }
    const Edge *e = std::lower_bound(first, last, ch, [](const Edge &a, char16_t c) { return a.ch < c; });
    return e != last && e->ch == ch ? e->to : 0;
}

int CodeIndex::step(int state, char16_t ch) const
{
    while (state != 0) {
        if (const int to = child(state, ch))
            return to;
        state = m_fail[size_t(state)];
    }
    return m_rootNext[ch];
}

CodeIndex::Match CodeIndex::find_bianma_in_name(const QString &fullName) const
{
    // The first two candidates in catalogue order, each with its name's length and the start
    // of its first occurrence.
    struct Candidate
    {
        int entry = -1;
        int length = 0;
        int pos = 0;
    };
    Candidate a, b;
    // Names are met from left to right: an entry offered again occurs further right, and its
    // first occurrence counts.
    auto offer = [&a, &b](int entry, int length, int pos) {
        if (entry < 0 || entry == a.entry || entry == b.entry)
            return;
        if (a.entry < 0 || entry < a.entry) {
            b = a;
            a = Candidate{entry, length, pos};
        } else if (b.entry < 0 || entry < b.entry) {
            b = Candidate{entry, length, pos};
        }
    };
    offer(m_emptyFirst, 0, 0);
    offer(m_emptySecond, 0, 0);

    if (!m_patterns.empty()) {
        int state = 0;
        const int n = fullName.size();
        const QChar *text = fullName.constData();
        for (int i = 0; i < n; ++i) {
            state = step(state, text[i].unicode());
            // Every name that ends here.
            for (int o = m_pattern[size_t(state)] >= 0 ? state : m_dict[size_t(state)]; o >= 0; o = m_dict[size_t(o)]) {
                const Pattern &p = m_patterns[size_t(m_pattern[size_t(o)])];
                offer(p.first, p.length, i - p.length + 1);
                offer(p.second, p.length, i - p.length + 1);
            }
        }
    }

    if (a.entry < 0)
        return {};
    int winner = a.entry;
    if (b.entry >= 0) {
        const QString &nameA = m_exact.name(a.entry);
        const QString &nameB = m_exact.name(b.entry);
        const bool byPosition = a.length < b.length ? !nameB.contains(nameA) : !nameA.contains(nameB);
        if (byPosition)
            winner = a.pos < b.pos ? b.entry : a.entry;
        else
            winner = a.length < b.length ? b.entry : a.entry;
    }
    return Match{m_exact.name(winner), m_exact.code(winner)};
}

} // namespace salelist
