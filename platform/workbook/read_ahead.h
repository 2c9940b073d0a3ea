#pragma once
// Reading a zip entry ahead on a thread of its own, so that inflating the next pieces of a large
// part overlaps with scanning the piece before them.

#include "core/large_alloc.h"
#include "platform/workbook/zip_entry.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace wb::detail {

// Reads an entry ahead on a thread of its own: the next pieces are inflated and checked there
// while the caller scans the piece before them. It gives the same bytes as the entry and the
// same failure: a failure found ahead is thrown when the caller has taken every byte of the
// pieces before the one it lies in. An entry of less than one piece (as far as the file can
// give, EntryReader::most_size()) is read as it is, without a thread (handing pieces over would
// cost more than it saves).
class ReadAhead
{
public:
    explicit ReadAhead(std::unique_ptr<EntryReader> entry);
    // Stops the thread and waits for it.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    quint64 most_size() const { return m_entry->most_size(); }

    // As EntryReader::read.
    size_t read(char *buffer, size_t capacity);

private:
    static constexpr size_t PIECES = 3;
    static constexpr size_t PIECE_BYTES = size_t(1) << 20;
    struct Piece
    {
        std::vector<char, mem::LargeAllocator<char>> bytes;
        size_t filled = 0;
        bool ready = false;  // filled by the thread, not yet used up by the caller
    };

    void run();

    std::unique_ptr<EntryReader> m_entry;
    Piece m_pieces[PIECES];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_done = false;  // the thread has handed out every piece, or failed
    std::exception_ptr m_failure;
    // The caller's side: the piece it reads from, while it holds one, and how much it took.
    size_t m_current = 0;
    bool m_holding = false;
    size_t m_taken = 0;
    std::thread m_thread;
};

} // namespace wb::detail
