// A queue of bytes kept as the blocks in which they arrived: appending
// copies the bytes once, taking copies them out. The socket layer uses it
// for received bytes and for bytes waiting to be sent.
#pragma once

#include <deque>
#include <memory>

class CByteQueue {
 public:
  // Appends a copy of the bytes; false when memory runs out.
  bool Append(const void* data, int length);
  // Moves up to `size` bytes from the front into `buffer`; returns how many.
  int Take(void* buffer, int size);
  // Copies up to `size` bytes starting `offset` bytes from the front,
  // leaving them queued; returns how many.
  int Peek(int offset, void* buffer, int size) const;
  // The unread rest of the front block, or null when the queue is empty.
  const char* Front(int* length) const;
  // Drops `length` bytes from the front.
  void Drop(int length);
  int GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  void Clear();

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    int length;
    int readPos;  // bytes already taken from the front of the block
  };
  std::deque<Block> m_blocks;
  int m_count = 0;  // bytes not yet taken over all blocks
};
