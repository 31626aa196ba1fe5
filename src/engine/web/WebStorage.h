#pragma once

namespace eng {

// The browser's saves: the store's file lives in an in-memory file system that the page
// loads from IndexedDB before the game starts and copies back after every write the store
// commits, so a closed tab loses nothing committed. The page's script does the copying.
class WebStorage {
  public:
    // Hooks the copy to the store's commits.
    static void install();
};

}  // namespace eng
