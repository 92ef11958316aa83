// Typing on a phone: SDL's browser code opens no on-screen keyboard, so while a text field of the
// game has the focus the page focuses its own text input, for which a phone shows its keyboard,
// and types what changes there into the field through topple_type (so many Backspaces, then the
// new text; Enter is Return). The input holds the field's text, so the keyboard's suggestions,
// words it composes and deletions all act on what the field shows; each frame with a focused
// field the game hands its text back (Module.toppleTextField), and the input takes it whenever the
// field did not take what was typed (a full field). Keys typed into the input go no further, or
// SDL's key handling would type them a second time; Escape still reaches the game.
(function () {
  'use strict';
  var Module = window.Module, input = document.getElementById('text');
  if (!Module || !input) return;  // the loader found no WebGL 2
  var typed = '';  // what the field holds once what was handed to the game is typed
  var wanted = false;

  function type(erase, text, enter) {
    var bytes = Module.lengthBytesUTF8(text) + 1, at = Module._malloc(bytes);
    Module.stringToUTF8(text, at, bytes);
    try { Module._topple_type(erase, at, enter ? 1 : 0); } finally { Module._free(at); }
  }

  // What changed in the input since the last time, as Backspaces back to the common start and the
  // text after it, in code points as the field counts them.
  function follow() {
    if (!wanted || input.value === typed) return;
    var before = Array.from(typed), now = Array.from(input.value), same = 0;
    while (same < before.length && same < now.length && before[same] === now[same]) same++;
    type(before.length - same, now.slice(same).join(''), false);
    typed = input.value;
  }

  function focus() {
    if (document.activeElement !== input) input.focus({ preventScroll: true });
  }

  Module.toppleTextField = function (text) {
    if (text === null) {
      wanted = false;
      typed = input.value = '';
      if (document.activeElement === input) input.blur();
      return;
    }
    if (!wanted || text !== typed) typed = input.value = text;
    wanted = true;
    focus();
  };

  input.addEventListener('input', follow);
  input.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape') e.stopPropagation();
    if (e.key === 'Enter' && !e.isComposing) {
      e.preventDefault();
      follow();
      type(0, '', true);
    }
  });
  ['keyup', 'keypress'].forEach(function (name) {
    input.addEventListener(name, function (e) { if (e.key !== 'Escape') e.stopPropagation(); });
  });
  // Some phones show the keyboard only for a focus given during a touch: a tap while a field has
  // the focus gives it again.
  window.addEventListener('touchend', function () { if (wanted) focus(); }, true);
})();
