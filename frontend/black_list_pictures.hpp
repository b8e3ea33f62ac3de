#pragma once
// Pictures the black list's panels put and replace: a bow's large picture in a holder, and a
// holder emptied of what it showed.
class UIManager;

namespace qv {
class Node;
}

namespace BlackListPictures {

void Clear(qv::Node* holder);
// The bow's large picture (its cell's, else the catalogue's) as the holder's only child; false
// when there is none to put.
bool PutBow(const UIManager& ui, int id, qv::Node* holder);

}  // namespace BlackListPictures
