// Reading a zip entry ahead on a thread of its own (read_ahead.h).

#include "platform/workbook/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace wb::detail {

ReadAhead::ReadAhead(std::unique_ptr<EntryReader> entry) : m_entry(std::move(entry))
{
    // An entry that can give less than one piece is read directly on each call, with no thread and
    // no buffers.
    if (m_entry->most_size() < PIECE_BYTES)
        return;
    for (Piece &piece : m_pieces)
        piece.bytes.resize(PIECE_BYTES);
    // All pieces are sized before the thread starts, so run never resizes them.
    m_thread = std::thread([this] { run(); });
}

ReadAhead::~ReadAhead()
{
    // Without a thread there is nothing to stop.
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // m_stop is set under the mutex so the thread's wait cannot miss it; a thread in the
        // middle of filling a piece finishes that piece first, then sees the flag.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

size_t ReadAhead::read(char *buffer, size_t capacity)
{
    if (!m_thread.joinable())
        return m_entry->read(buffer, capacity);
    // A new piece is needed when none is held or every byte of the held one has been copied out.
    if (!m_holding || m_taken == m_pieces[m_current].filled) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Pieces go around a ring of three in order, so the caller and the thread meet each piece
        // in the same sequence.
        if (m_holding) {  // the piece just used up goes back to the thread
            m_pieces[m_current].ready = false;
            m_current = (m_current + 1) % PIECES;
            m_holding = false;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return m_pieces[m_current].ready || m_done; });
        // A piece that is still not ready means the thread is done; its failure is thrown only
        // here, after every earlier piece was used up, and otherwise 0 marks the end.
        if (!m_pieces[m_current].ready) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return 0;
        }
        m_holding = true;
        m_taken = 0;
    }
    const Piece &piece = m_pieces[m_current];
    const size_t n = std::min(capacity, piece.filled - m_taken);
    std::memcpy(buffer, piece.bytes.data() + m_taken, n);
    m_taken += n;
    return n;
}

void ReadAhead::run()
{
    try {
        for (size_t next = 0;; next = (next + 1) % PIECES) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // The thread waits until the caller gives back the next piece of the ring.
                m_changed.wait(lock, [&] { return !m_pieces[next].ready || m_stop; });
                if (m_stop)
                    break;
            }
            // The piece is the thread's until it is marked ready.
            Piece &piece = m_pieces[next];
            piece.filled = 0;
            // Keeps reading until the piece is full or the entry gives 0, so a piece is short only
            // at the end.
            while (piece.filled < piece.bytes.size()) {
                const size_t n = m_entry->read(piece.bytes.data() + piece.filled, piece.bytes.size() - piece.filled);
                if (n == 0)
                    break;
                piece.filled += n;
            }
            const std::lock_guard<std::mutex> lock(m_mutex);
            // An empty piece means the entry is exhausted; a short piece before it is still handed
            // out.
            if (piece.filled == 0) {
                m_done = true;
                break;
            }
            piece.ready = true;
            m_changed.notify_all();
        }
    } catch (...) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The exception is kept for read to throw; m_done lets a waiting caller leave its wait.
        m_failure = std::current_exception();
        m_done = true;
    }
    m_changed.notify_all();
}

} // namespace wb::detail
