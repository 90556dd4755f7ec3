// A list whose elements carry their own links and leave it by themselves when they are destroyed. That is
// what lets a suspended task be dropped at any moment, and what makes a wait free of allocation.
#pragma once

namespace duvu {

// Derive from it once per list that an object can be on; Tag tells the lists apart.
template <class Tag>
class ListHook {
 public:
  ListHook() = default;
  ListHook(const ListHook&) = delete;
  ListHook& operator=(const ListHook&) = delete;
  ~ListHook() { Unlink(); }

  bool Linked() const { return next_ != this; }

  void Unlink() {
    previous_->next_ = next_;
    next_->previous_ = previous_;
    previous_ = next_ = this;
  }

 private:
  template <class>
  friend class IntrusiveList;
  ListHook* previous_ = this;
  ListHook* next_ = this;
};

template <class T>
class IntrusiveList {
 public:
  ~IntrusiveList() {
    while (!Empty()) head_.next_->Unlink();
  }

  bool Empty() const { return !head_.Linked(); }
  T& Front() const { return static_cast<T&>(*head_.next_); }

  // Takes the element off whichever list it is on.
  void PushBack(ListHook<T>& element) {
    element.Unlink();
    element.previous_ = head_.previous_;
    element.next_ = &head_;
    head_.previous_->next_ = &element;
    head_.previous_ = &element;
  }

  // The visitor may unlink the element that it is given, but no other.
  template <class Visitor>
  void ForEach(Visitor visit) {
    for (ListHook<T>*hook = head_.next_, *next; hook != &head_; hook = next) {
      next = hook->next_;
      visit(static_cast<T&>(*hook));
    }
  }

 private:
  ListHook<T> head_;
};

}  // namespace duvu
