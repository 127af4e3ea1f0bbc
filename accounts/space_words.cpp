// accounts/space_words.cpp -- the words of a space-separated cell.
#include "accounts/space_words.h"

// Cuts the text at each space in a single pass and collects the non-empty pieces in order.
std::vector<str> space_words(const str& text)
{
    std::vector<str> words;
    int from = 0;
    // Going one step past the last character closes the final word.
    for (int i = 0; i <= text.length(); i++) {
        if (i < text.length() && text.at(i) != ' ')
            continue;
        if (i > from)
            words.push_back(text.substr(from, i - from));
        from = i + 1;
    }
    return words;
}
