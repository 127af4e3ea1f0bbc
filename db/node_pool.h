// db/node_pool.h -- fixed-size nodes carved from chunks of the block allocator,
// for the node-based maps of one owner (a table's value indexes).
// Owns:    its chunks; every node handed out lives in one of them.
// Lock:    none of its own: the owner's (a table's: the application lock).
// Runs on: whatever thread holds the owner's lock.
//
// A map node of 48 or 72 bytes would take a block of 160 bytes plus its 32-byte
// header from the block allocator; a chunk of the allocator's 4 000-byte class
// holds 55 to 83 of them. Chunks grow through the class sizes from the
// smallest that holds four nodes, so a small index keeps one small chunk; a
// node above a quarter of the largest chunk (4 000 bytes unless the owner
// names a larger class) is not pooled, nor is any node in the builds that
// forward every block to malloc (PBX_BLOCK_FORWARD), so sanitizers see each. Freed nodes go onto the pool's free
// list; the chunks are given back by release, once no node is live (the owner
// calls it after emptying its maps, and the pool's destructor does).
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

struct node_pool {
    size_t node_size = 0;          // set by the first take, the same for every node
    bool poolable = false;         // four nodes fit the largest chunk
    void* free_nodes = nullptr;    // freed nodes, linked through their first word
    void* chunks = nullptr;        // every chunk, linked through its first word
    char* unused = nullptr;        // the newest chunk's nodes not handed out yet
    char* unused_end = nullptr;
    int chunk_class = 0;           // the allocator's class of the newest chunk
    size_t live = 0;               // nodes handed out and not given back

    int largest_class = 5;         // the largest chunk's class (4 000 bytes)

    node_pool() = default;
    // Chunks up to the allocator's class largest (6: 8 096 bytes, for nodes
    // above a quarter of 4 000).
    explicit node_pool(int largest) : largest_class(largest) {}
    node_pool(const node_pool&) = delete;
    node_pool& operator=(const node_pool&) = delete;
    ~node_pool() { release(); }

    // A node of size bytes; null when the pool does not serve that size (the
    // caller then uses operator new). The first take sets the size for good.
    void* take(size_t size);
    // True when every node of size bytes comes from take.
    bool serves(size_t size) const { return poolable && rounded_size(size) == node_size; }
    static size_t rounded_size(size_t size) { return size < sizeof(void*) ? sizeof(void*) : (size + 7) & ~(size_t)7; }
    void give(void* node);
    // Gives every chunk back (only when no node is live).
    void release();
    // As release, and the next take sets the node size again.
    void reset();
    // Bytes of the allocator's blocks the chunks take, headers included.
    size_t chunk_bytes() const;
};

// The allocator of a container whose allocations come from one pool: the
// nodes of a map, or the fixed-length arrays of a vector. Sizes the pool does
// not serve, and every request of an allocator without a pool, go to operator
// new. A copy of the container does not share the pool (it may outlive it).
template <typename T>
struct pool_allocator {
    typedef T value_type;
    // An assigned container keeps its own pool (the source's may die first);
    // swapped containers swap pools, each node staying with its own.
    typedef std::false_type propagate_on_container_copy_assignment;
    typedef std::false_type propagate_on_container_move_assignment;
    typedef std::true_type propagate_on_container_swap;
    node_pool* pool;

    explicit pool_allocator(node_pool* p) : pool(p) {}
    template <typename U>
    pool_allocator(const pool_allocator<U>& other) : pool(other.pool) {}
    pool_allocator select_on_container_copy_construction() const { return pool_allocator(nullptr); }

    T* allocate(size_t n)
    {
        void* p = pool ? pool->take(n * sizeof(T)) : nullptr;
        return static_cast<T*>(p ? p : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (pool && pool->serves(n * sizeof(T)))
            pool->give(p);
        else
            ::operator delete(p);
    }
    template <typename U>
    bool operator==(const pool_allocator<U>& other) const { return pool == other.pool; }
    template <typename U>
    bool operator!=(const pool_allocator<U>& other) const { return pool != other.pool; }
};
