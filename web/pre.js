// The page's side of the game, run inside the module before main: the command line from the
// query string, the data folder on IndexedDB, the device identifier, and a script fetched from
// the page's origin. Worker threads load this file too; they leave all of it to the page.
if (!ENVIRONMENT_IS_PTHREAD) {
  var dataFolder = '/eggscend';

  // ?seed=3&autoplay=win&levels=1&trace=console&script=URL becomes --seed 3 --autoplay win ...
  // Only the options that make sense in a page pass (no data folder, no screenshot file); a key
  // without a value (?mute) is a bare option; trace=console writes the trace lines to the
  // console; script=URL is fetched first and run from a file.
  var pageOptions = ['seed', 'autoplay', 'levels', 'seconds', 'step', 'trace', 'script', 'scene', 'remote-config',
    'mute', 'debug-overlays', 'ads-debug'];
  var query = new URLSearchParams(location.search);
  var args = [];
  var scriptUrl = null;
  query.forEach(function (value, key) {
    if (pageOptions.indexOf(key) < 0) { console.warn('eggscend: the page ignores ?' + key); return; }
    if (key === 'trace' && value !== 'console') { console.warn('eggscend: trace=console is the page\'s trace'); return; }
    if (key === 'script') { scriptUrl = value; args.push('--script', '/tmp/script.jsonl'); return; }
    if (key === 'trace' && value === 'console') value = '/dev/stdout';
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  Module['arguments'] = args;

  // Writes of the data folder reach IndexedDB one sync at a time; a write during a sync is
  // synced again after it. The page's counters tell a test when every save is on disk.
  var storage = Module['storage'] = { requested: 0, synced: 0, failed: 0, busy: false, again: false };
  Module['syncDataFolder'] = function () {
    storage.requested++;
    if (storage.busy) { storage.again = true; return; }
    storage.busy = true;
    var upTo = storage.requested;
    FS.syncfs(false, function (error) {
      storage.busy = false;
      if (error) { storage.failed++; console.error('eggscend: cannot store the data folder: ' + error); }
      else storage.synced = upTo;
      if (storage.again) { storage.again = false; storage.requested--; Module['syncDataFolder'](); }
    });
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    ENV['EGGSCEND_DATA_DIR'] = dataFolder;
    addRunDependency('data-folder');
    FS.syncfs(true, function (error) {
      if (error) console.error('eggscend: cannot read the stored data folder: ' + error);
      removeRunDependency('data-folder');
    });
    // The save's key is bound to the device: a browser keeps a random identifier of its own.
    var id = null;
    try { id = localStorage.getItem('eggscend-device-id'); } catch (e) {}
    if (!id) {
      var bytes = new Uint8Array(16);
      crypto.getRandomValues(bytes);
      id = Array.from(bytes, function (b) { return b.toString(16).padStart(2, '0'); }).join('');
      try { localStorage.setItem('eggscend-device-id', id); } catch (e) {}
    }
    FS.mkdirTree('/etc');
    FS.writeFile('/etc/machine-id', id + '\n');
    if (scriptUrl) {
      addRunDependency('script');
      fetch(scriptUrl).then(function (r) {
        if (!r.ok) throw new Error('status ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.mkdirTree('/tmp');
        FS.writeFile('/tmp/script.jsonl', text);
        removeRunDependency('script');
      }).catch(function (error) {
        console.error('eggscend: cannot fetch the script ' + scriptUrl + ': ' + error);
        removeRunDependency('script');
      });
    }
  });
}
