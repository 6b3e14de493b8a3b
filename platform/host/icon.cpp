// A placeholder picture until the icon is drawn: a white page with a frame.
#include "icon.h"

namespace hosticon {

void Draw(int size, uint32_t* argb) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            argb[y * size + x] = edge ? 0xFF000080u : 0xFFFFFFFFu;
        }
}

}  // namespace hosticon
