// Runs inside the game's module before it starts (linked with --pre-js). The page's loader
// (topple-page.js) made `Module`; this part needs the module's own FS and ENV.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var data = '/data';
  // The content packed with the build, and the server the page came from as the sharing server
  // (unless the page's address names another one).
  ENV.TOPPLE_CONTENT_DIR = '/content';
  ENV.TOPPLE_SERVER_BASE_ADDRESS = Module.toppleServer || location.origin;
  FS.mkdir(data);
  // Without IndexedDB at all (some private modes, a policy) the IDBFS code would end the program:
  // the folder then stays in memory only.
  var persistent = typeof indexedDB !== 'undefined' && indexedDB !== null;
  if (!persistent) Module.toppleStorageWarnings.push('this browser offers no IndexedDB');
  try {
    if (persistent) FS.mount(IDBFS, {}, data);
  } catch (e) {
    persistent = false;
    Module.toppleStorageWarnings.push('the data folder cannot be kept (' + e + ')');
  }
  if (!persistent) return;
  // What the browser kept from earlier visits is in the folder before the first frame.
  addRunDependency('topple-storage');
  FS.syncfs(true, function (error) {
    if (error) {
      Module.toppleStorageWarnings.push('what earlier visits stored cannot be read (' + error + ')');
    }
    removeRunDependency('topple-storage');
  });
  // Each committed change is copied back; one copy at a time, and one more after it when
  // changes came in meanwhile, so the last change always reaches the storage.
  var copying = false, again = false;
  Module.toppleStoredChange = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) Module.toppleStorageWarning('a change cannot be kept (' + error + ')');
      if (Module.toppleStorageSaved) Module.toppleStorageSaved(!error);
      if (again) { again = false; Module.toppleStoredChange(); }
    });
  };
});
Module.toppleStorageWarnings = [];
Module.toppleStorageWarning = function (what) {
  if (Module.calledRun) Module.ccallWarning(what); else Module.toppleStorageWarnings.push(what);
};
Module.ccallWarning = function (what) {
  var bytes = lengthBytesUTF8(what) + 1, at = _malloc(bytes);
  stringToUTF8(what, at, bytes);
  _topple_storage_warning(at);
  _free(at);
};
Module.onRuntimeInitialized = function () {
  // Warnings from before the game's log existed reach it now.
  Module.toppleStorageWarnings.forEach(Module.ccallWarning);
  Module.toppleStorageWarnings = [];
};
