// String helpers for "|"-separated file-name lists.
#include "output/OutputPass.h"

namespace vantor {

std::string TrimBlanks(std::string s) {
    const size_t first = s.find_first_not_of(' ');
    s.erase(0, first == std::string::npos ? s.size() : first);
    if (s.size() >= 2) {
        size_t end = s.size();
        while (end > 1 && s[end - 1] == ' ') --end;  // never the first character
        s.erase(end);
    }
    return s;
}

std::string FirstName(const std::string& list) { return TrimBlanks(list.substr(0, list.find('|'))); }

}  // namespace vantor
