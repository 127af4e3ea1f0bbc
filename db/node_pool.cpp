// db/node_pool.cpp -- nodes carved from allocator chunks (see the header).
#include "db/node_pool.h"

#include "runtime/str_block.h"

namespace {

// Each chunk starts with this header; its nodes follow.
struct chunk_header {
    void* next;
    int size_class;
};

const size_t chunk_header_size = (sizeof(chunk_header) + 15) & ~(size_t)15;
// Chunks grow through the classes of 416, 928, 1 952, 4 000 bytes and on
// up to the pool's largest class.
const int first_chunk_class = 2;

}  // namespace

// The first chunk's class: the smallest that holds four nodes; -1 when even
// the largest does not.
static int first_class_for(size_t node_size, int largest_class)
{
    for (int k = first_chunk_class; k <= largest_class; k++)
        if (str_size_class_size(k) >= chunk_header_size + 4 * node_size)
            return k;
    return -1;
}

void* node_pool::take(size_t size)
{
    if (node_size == 0) {
        node_size = rounded_size(size);
        // Sanitizer builds see every node as its own allocation.
        poolable = !str_blocks_forwarded && first_class_for(node_size, largest_class) >= 0;
    }
    if (!serves(size))
        return nullptr;
    live++;
    if (free_nodes) {
        void* node = free_nodes;
        free_nodes = *static_cast<void**>(node);
        return node;
    }
    if (unused == nullptr || unused + node_size > unused_end) {
        int k = chunks == nullptr ? first_class_for(node_size, largest_class)
                                  : (chunk_class < largest_class ? chunk_class + 1 : largest_class);
        uint32_t bytes = str_size_class_size(k);
        char* chunk = static_cast<char*>(::operator new(bytes));
        chunk_header* header = reinterpret_cast<chunk_header*>(chunk);
        header->next = chunks;
        header->size_class = k;
        chunks = chunk;
        chunk_class = k;
        unused = chunk + chunk_header_size;
        unused_end = chunk + bytes;
    }
    void* node = unused;
    unused += node_size;
    return node;
}

void node_pool::give(void* node)
{
    *static_cast<void**>(node) = free_nodes;
    free_nodes = node;
    live--;
}

void node_pool::release()
{
    if (live != 0)
        return;
    while (chunks) {
        void* next = static_cast<chunk_header*>(chunks)->next;
        ::operator delete(chunks);
        chunks = next;
    }
    free_nodes = nullptr;
    unused = unused_end = nullptr;
    chunk_class = 0;
}

void node_pool::reset()
{
    if (live != 0)
        return;
    release();
    node_size = 0;
    poolable = false;
}

size_t node_pool::chunk_bytes() const
{
    size_t total = 0;
    for (void* c = chunks; c; c = static_cast<chunk_header*>(c)->next)
        total += str_size_class_size(static_cast<chunk_header*>(c)->size_class) + sizeof(str_block);
    return total;
}
