#include "salelist/lookup.h"

#include "core/helpers.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace salelist {

QString derive_guige(const QString &fullName)
{
    bool nonChinese = false;
    for (QChar ch : fullName) {
        if (!is_chinese_char(ch))
            nonChinese = true;
        else if (nonChinese)
            return fullName.left(fullName.indexOf(ch));
    }
    return QString();
}

CodeIndex::CodeIndex(const CatalogueCopy &catalogue)
    : m_names(catalogue.names)
    , m_codes(catalogue.codes)
    , m_count(std::min({catalogue.count, int(catalogue.names.size()), int(catalogue.codes.size())}))
{
    m_exact.reserve(m_count);
    QHash<QString, int> patternOf;
    for (int i = 0; i < m_count; ++i) {
        const QString &name = m_names.at(i);
        if (!m_exact.contains(name))
            m_exact.insert(name, i);
        if (name.isEmpty()) {
            if (m_emptyFirst < 0)
                m_emptyFirst = i;
            else if (m_emptySecond < 0)
                m_emptySecond = i;
            continue;
        }
        auto it = patternOf.find(name);
        if (it == patternOf.end()) {
            patternOf.insert(name, int(m_patterns.size()));
            m_patterns.push_back(Pattern{i, -1, int(name.size())});
        } else if (m_patterns[size_t(*it)].second < 0) {
            m_patterns[size_t(*it)].second = i;
        }
    }

    // The trie of the distinct names, with its edges in a hash while it grows.
    std::unordered_map<uint64_t, int> edges;
    std::vector<int> patternAt{-1};
    auto key = [](int node, char16_t ch) { return (uint64_t(uint32_t(node)) << 16) | ch; };
    for (auto it = patternOf.cbegin(); it != patternOf.cend(); ++it) {
        int node = 0;
        for (QChar qc : it.key()) {
            const auto [pos, added] = edges.emplace(key(node, qc.unicode()), int(patternAt.size()));
            if (added)
                patternAt.push_back(-1);
            node = pos->second;
        }
        patternAt[size_t(node)] = it.value();
    }
    const size_t nodes = patternAt.size();
    m_pattern = std::move(patternAt);

    // Compact edge lists, sorted by character within each node.
    std::vector<std::pair<uint64_t, int>> sorted(edges.begin(), edges.end());
    std::sort(sorted.begin(), sorted.end());
    m_rootNext.assign(0x10000, 0);
    m_edgeBegin.assign(nodes + 1, 0);
    m_edges.reserve(sorted.size());
    for (const auto &[k, to] : sorted) {
        const int from = int(k >> 16);
        const auto ch = char16_t(k & 0xFFFF);
        if (from == 0)
            m_rootNext[ch] = to;
        ++m_edgeBegin[size_t(from) + 1];
        m_edges.push_back(Edge{ch, to});
    }
    for (size_t n = 0; n < nodes; ++n)
        m_edgeBegin[n + 1] += m_edgeBegin[n];

    // Failure and output links, breadth first.
    m_fail.assign(nodes, 0);
    m_dict.assign(nodes, -1);
    std::deque<int> queue;
    for (int e = m_edgeBegin[0]; e < m_edgeBegin[1]; ++e)
        queue.push_back(m_edges[size_t(e)].to);
    while (!queue.empty()) {
        const int u = queue.front();
        queue.pop_front();
        for (int e = m_edgeBegin[size_t(u)]; e < m_edgeBegin[size_t(u) + 1]; ++e) {
            const Edge &edge = m_edges[size_t(e)];
            const int f = step(m_fail[size_t(u)], edge.ch);
            m_fail[size_t(edge.to)] = f;
            m_dict[size_t(edge.to)] = m_pattern[size_t(f)] >= 0 ? f : m_dict[size_t(f)];
            queue.push_back(edge.to);
        }
    }
    m_seen.assign(nodes, 0);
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

int CodeIndex::find_bianma_exact(const QString &text) const
{
    return m_exact.value(text.trimmed(), -1);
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
    auto offer = [&a, &b](int entry, int length, int pos) {
        if (entry < 0)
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
        if (++m_search == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_search = 1;
        }
        int state = 0;
        const int n = fullName.size();
        const QChar *text = fullName.constData();
        for (int i = 0; i < n; ++i) {
            state = step(state, text[i].unicode());
            // Every name that ends here; a node seen before in this text had its whole chain
            // reported then, at an earlier (so leftmost) occurrence.
            for (int o = m_pattern[size_t(state)] >= 0 ? state : m_dict[size_t(state)];
                 o >= 0 && m_seen[size_t(o)] != m_search; o = m_dict[size_t(o)]) {
                m_seen[size_t(o)] = m_search;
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
        const QString &nameA = m_names.at(a.entry);
        const QString &nameB = m_names.at(b.entry);
        const bool byPosition = a.length < b.length ? !nameB.contains(nameA) : !nameA.contains(nameB);
        if (byPosition)
            winner = a.pos < b.pos ? b.entry : a.entry;
        else
            winner = a.length < b.length ? b.entry : a.entry;
    }
    return Match{m_names.at(winner), m_codes.at(winner)};
}

} // namespace salelist
