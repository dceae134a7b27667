// The data folder in the browser: a folder in memory (/eggscend) that is read from IndexedDB
// before the game starts and written back whole after every write the game makes. Worker threads
// load this file too; they leave all of it to the page.
//
// A write-back copies the folder's files in one go, on the page's thread (where every file
// operation of the game runs), and then stores that copy in one IndexedDB transaction: a file
// the game renames or removes meanwhile cannot break it. The database is the one emscripten's
// IDBFS used (named after the folder, store FILE_DATA, one record per path), so what earlier
// builds stored is read as before.
if (!Module['ENVIRONMENT_IS_PTHREAD']) {  // set by the worker's loader; the runtime's own flag comes later
  var dataFolder = '/eggscend';
  var databaseVersion = 21;
  var storeName = 'FILE_DATA';
  // A write-back that has neither completed nor failed by then counts as failed.
  var storageTimeout = 10000;

  // The page's counters tell a test when every write so far is in IndexedDB: synced reaches
  // requested. failed counts the write-backs that did not store the folder.
  var storage = Module['storage'] = { requested: 0, synced: 0, failed: 0, busy: false, problem: null };
  var database = null;
  var unread = false;  // the stored folder could not be read: it is left as it is, never overwritten
  var waiting = [];  // tickets of the requests the next write-back answers (0: nobody waits)

  function forgetDatabase() {
    if (database) { try { database.close(); } catch (e) {} }
    database = null;
  }

  function openDatabase(then) {
    if (database) return then(null, database);
    var request;
    try { request = indexedDB.open(dataFolder, databaseVersion); } catch (e) { return then(e); }
    request.onupgradeneeded = function () {
      var db = request.result;
      var files = db.objectStoreNames.contains(storeName) ? request.transaction.objectStore(storeName)
        : db.createObjectStore(storeName);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function () {
      database = request.result;
      // Site data cleared, or another page upgrading the database: the next write opens it anew.
      database.onclose = function () { database = null; };
      database.onversionchange = forgetDatabase;
      then(null, database);
    };
    request.onerror = function (event) { event.preventDefault(); then(request.error || new Error('IndexedDB refused')); };
    request.onblocked = function () { then(new Error('IndexedDB is held by another page')); };
  }

  // The folder's entries as IDBFS keeps them: { path: { timestamp, mode, contents } }, folders
  // first. Interrupted writes' temporaries (".tmp-") are left out: they are never read back.
  function copyFolder() {
    var entries = {};
    var folders = [dataFolder];
    while (folders.length) {
      var folder = folders.pop();
      FS.readdir(folder).forEach(function (name) {
        if (name === '.' || name === '..' || name.indexOf('.tmp-') >= 0) return;
        var path = folder + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          entries[path] = { timestamp: stat.mtime, mode: stat.mode };
          folders.push(path);
        } else if (FS.isFile(stat.mode)) {
          entries[path] = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
        }
      });
    }
    return entries;
  }

  // Once per page: the player is told when progress cannot be kept (the game shows its own
  // notice for a failed save as well).
  function tellThePlayer(error) {
    if (storage.problem) return;
    console.error('eggscend: cannot store the data folder: ' + error);
    storage.problem = String(error);
    if (Module['storageProblem']) Module['storageProblem'](storage.problem);
  }

  function writeBack() {
    storage.busy = true;
    var tickets = waiting;
    waiting = [];
    var upTo = storage.requested;
    var settled = false;
    var timer = setTimeout(function () { settle(new Error('the browser\'s storage did not answer')); }, storageTimeout);
    function settle(error) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (error) {
        storage.failed++;
        forgetDatabase();  // a connection that failed once is not trusted again
        tellThePlayer(error);
      } else {
        storage.synced = upTo;
      }
      tickets.forEach(function (ticket) { if (ticket) Module['_eggscend_data_folder_stored'](ticket, error ? 0 : 1); });
      storage.busy = false;
      if (waiting.length) writeBack();
    }
    if (unread) return settle(new Error('the stored data could not be read, so it is not overwritten'));
    var entries;
    try { entries = copyFolder(); } catch (e) { return settle(e); }
    openDatabase(function (error, db) {
      if (error) return settle(error);
      var transaction;
      try { transaction = db.transaction([storeName], 'readwrite'); } catch (e) { return settle(e); }
      transaction.oncomplete = function () { settle(null); };
      transaction.onabort = function () { settle(transaction.error || new Error('the write was aborted')); };
      var files = transaction.objectStore(storeName);
      files.getAllKeys().onsuccess = function (event) {
        event.target.result.forEach(function (path) {
          if (typeof path === 'string' && path.indexOf(dataFolder + '/') === 0 && !(path in entries)) files.delete(path);
        });
        Object.keys(entries).forEach(function (path) { files.put(entries[path], path); });
      };
    });
  }

  // The game asks after each write (engine/device/PageStorage.cpp); a ticket above 0 is answered
  // once a write-back that began after the request has ended. Requests during a write-back are
  // answered by the next one.
  Module['storeDataFolder'] = function (ticket) {
    storage.requested++;
    waiting.push(ticket || 0);
    if (!storage.busy) writeBack();
  };

  // Before the game starts: the stored folder into memory.
  function readBack(then) {
    openDatabase(function (error, db) {
      if (error) return then(error);
      var transaction;
      try { transaction = db.transaction([storeName], 'readonly'); } catch (e) { return then(e); }
      var entries = {};
      var files = transaction.objectStore(storeName);
      files.openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        entries[cursor.key] = cursor.value;
        cursor.continue();
      };
      transaction.onabort = function () { then(transaction.error || new Error('the read was aborted')); };
      transaction.oncomplete = function () {
        try {
          Object.keys(entries).sort().forEach(function (path) {
            var entry = entries[path];
            if (typeof path !== 'string' || path.indexOf(dataFolder + '/') !== 0) return;
            if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
            else if (FS.isFile(entry.mode)) FS.writeFile(path, entry.contents, { canOwn: true });
            else return;
            FS.chmod(path, entry.mode);
            FS.utime(path, entry.timestamp, entry.timestamp);
          });
        } catch (e) { return then(e); }
        then(null);
      };
    });
  }

  // The save's key is bound to the device: a browser has a random identifier of its own, kept
  // in the data folder, so that what keeps the save keeps its key (and in localStorage, where
  // earlier builds kept it alone), and handed to the game as /etc/machine-id.
  function deviceIdentifier() {
    var file = dataFolder + '/device-id';
    var id = null;
    try { id = FS.readFile(file, { encoding: 'utf8' }).trim(); } catch (e) {}
    var inFolder = !!id;
    if (!id) { try { id = localStorage.getItem('eggscend-device-id'); } catch (e) {} }
    if (!id) {
      var bytes = new Uint8Array(16);
      crypto.getRandomValues(bytes);
      id = Array.from(bytes, function (b) { return b.toString(16).padStart(2, '0'); }).join('');
    }
    try { localStorage.setItem('eggscend-device-id', id); } catch (e) {}
    if (!inFolder) FS.writeFile(file, id + '\n', { mode: 384 });  // 0600, as the game's own files
    FS.mkdirTree('/etc');
    FS.writeFile('/etc/machine-id', id + '\n');
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(dataFolder);
    ENV['EGGSCEND_DATA_DIR'] = dataFolder;
    addRunDependency('data-folder');
    readBack(function (error) {
      if (error) { unread = true; tellThePlayer(error); }
      deviceIdentifier();
      removeRunDependency('data-folder');
    });
    // A browser may clear a site's storage when it runs short of space, unless asked to keep it.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });
}
