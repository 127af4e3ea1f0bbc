// registrar/text_pack.cpp -- texts copied into one block (see the header).
#include "registrar/text_pack.h"

#include <cstring>

// Every non-empty text in one block that holds little else: a block more than
// about twice their length is a message they were sliced from.
static bool already_packed(const std::vector<str*>& texts)
{
    const str* shared = nullptr;
    int total = 0;
    for (str* text : texts) {
        if (text->empty())
            continue;
        if (shared == nullptr)
            shared = text;
        if (text->block != shared->block)
            return false;
        total += text->length();
    }
    return shared == nullptr || shared->capacity() < 2 * total + 160;
}

void pack_texts(const std::vector<str*>& texts)
{
    if (already_packed(texts))
        return;
    // Offsets of each text in the pack; an equal text earlier is reused.
    std::vector<int> offsets(texts.size(), -1);
    int total = 0;
    for (size_t i = 0; i < texts.size(); i++) {
        const str& text = *texts[i];
        if (text.empty())
            continue;
        for (size_t j = 0; j < i && offsets[i] < 0; j++)
            if (offsets[j] >= 0 && *texts[j] == text)
                offsets[i] = offsets[j];
        if (offsets[i] < 0) {
            offsets[i] = total;
            total += text.length();
        }
    }
    str pack(nullptr, total);
    char* bytes = pack.buffer();
    for (size_t i = 0; i < texts.size(); i++) {
        const str& text = *texts[i];
        if (!text.empty())
            memcpy(bytes + offsets[i], text.data(), (size_t)text.length());
    }
    for (size_t i = 0; i < texts.size(); i++)
        if (!texts[i]->empty())
            *texts[i] = pack.substr(offsets[i], texts[i]->length());
}
