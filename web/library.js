// JavaScript the game's module links (--js-library): what SDL2's browser code calls without
// asking for it (emscripten's own SDL2 port adds these; the library built from Debian's source
// does not), pulled in through a function the game calls once at start.
mergeInto(LibraryManager.library, {
  topple_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  topple_link_sdl_helpers: function () {
    // Reachable from the module's scope, where SDL2's inline JavaScript looks them up.
    Module.toppleSdlHelpers = [autoResumeAudioContext, dynCall];
  }
});
