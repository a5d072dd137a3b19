/*
 * Keeps queued bytes in a list of heap blocks, each with its own read position. Append adds a
 * block at the back, Peek copies across blocks without moving anything, and Drop advances the
 * front; Take is Peek followed by Drop. No block in the list is ever empty or fully read, and
 * m_count is the sum of the unread parts.
 */
#include "common/ByteQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

bool CByteQueue::Append(const void* data, int length) {
  // An empty append succeeds without adding a block, so Front returns null only for an empty
  // queue.
  if (length <= 0) return true;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<size_t>(length)]);
  if (!copy) return false;
  std::memcpy(copy.get(), data, static_cast<size_t>(length));
  m_blocks.push_back(Block{std::move(copy), length, 0});
  m_count += length;
  return true;
}

int CByteQueue::Take(void* buffer, int size) {
  const int taken = Peek(0, buffer, size);
  Drop(taken);
  return taken;
}

int CByteQueue::Peek(int offset, void* buffer, int size) const {
  char* out = static_cast<char*>(buffer);
  int copied = 0;
  for (const Block& block : m_blocks) {
    if (copied >= size) break;
    const int available = block.length - block.readPos;
    // The offset counts unread bytes and is used up block by block: with "abc" and "defgh", offset
    // 2 and size 4 take "c", then "def".
    if (offset >= available) {
      offset -= available;
      continue;
    }
    const int n = std::min(available - offset, size - copied);
    std::memcpy(out + copied, block.data.get() + block.readPos + offset, static_cast<size_t>(n));
    copied += n;
    offset = 0;
  }
  return copied;
}

const char* CByteQueue::Front(int* length) const {
  if (m_blocks.empty()) {
    *length = 0;
    return nullptr;
  }
  const Block& block = m_blocks.front();
  *length = block.length - block.readPos;
  // Points into the block itself, so it holds only until that block is used up or cleared.
  return block.data.get() + block.readPos;
}

void CByteQueue::Drop(int length) {
  // Dropping more than is queued just empties the queue.
  while (length > 0 && !m_blocks.empty()) {
    Block& block = m_blocks.front();
    const int n = std::min(length, block.length - block.readPos);
    block.readPos += n;
    m_count -= n;
    length -= n;
    if (block.readPos == block.length) m_blocks.pop_front();
  }
}

void CByteQueue::Clear() {
  m_blocks.clear();
  m_count = 0;
}
