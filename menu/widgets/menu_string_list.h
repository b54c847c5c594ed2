#pragma once
// MenuStringList: the texts a list box shows, owned copies in order. It holds at most
// MENU_STRING_LIST_MAX texts: a list of more files or names than that is cut, and the refusal is logged
// once per list.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t MENU_STRING_LIST_MAX = 1000;

class MenuStringList {
  public:
    virtual ~MenuStringList() = default;
    void clear();
    // False (and nothing stored) when the list is full.
    bool add(const char* text);
    int32_t count() const { return static_cast<int32_t>(texts_.size()); }
    // Copies text i into out (at most size - 1 bytes, terminated); an empty text for an index outside.
    virtual void get(int32_t index, char* out, int32_t size) const;
    // Text i, or an empty text.
    const char* at(int32_t index) const;

  private:
    std::vector<std::string> texts_;
    bool refusalLogged_ = false;
};
