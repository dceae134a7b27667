// The page's side of the game, run inside the module before main: the command line from the
// query string, a script fetched from the page's origin, and what the
// game does when the tab is hidden or closed. The data folder and the device identifier are
// web/storage.js's. Worker
// threads load this file too; they leave all of it to the page.
if (!Module['ENVIRONMENT_IS_PTHREAD']) {  // set by the worker's loader; the runtime's own flag comes later

  // ?seed=3&autoplay=win&trace=console&script=URL becomes --seed 3 --autoplay win ...
  // Only the options that make sense in a page pass (no data folder, no screenshot file, no
  // level count, which ends headless runs only); a key without a value (?mute) is a bare option;
  // trace=console writes the trace lines to the console; script=URL is fetched first and run
  // from a file.
  var pageOptions = ['seed', 'autoplay', 'seconds', 'step', 'trace', 'script', 'scene', 'remote-config',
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

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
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

  // Hidden (another tab, a phone's home screen) the game opens its pause card, its sound stops,
  // and what a quit would keep is kept: a tab is closed without a quit. Shown again, the sound
  // goes on; the game waits on its pause card. pagehide (a reload, the tab closing) keeps it too,
  // as far as the closing page still runs.
  function started() { return runtimeInitialized && !!Module['_eggscend_page_hidden']; }
  function sound(on) {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id] && AL.contexts[id].audioCtx;
      if (context) (on ? context.resume() : context.suspend()).catch(function () {});
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (!started()) return;
    if (document.visibilityState === 'hidden') {
      Module['_eggscend_page_hidden']();
      sound(false);
    } else if (!Module['adBreak']) {
      sound(true);
    }
  });

  // A game portal's hooks (docs/web.md): the game says when play starts and stops
  // ('gameplaystart', 'gameplaystop'), to handlers given to window.eggscend.on and, in a frame, to
  // the page around it by postMessage ({ eggscend: name }); the portal's ad break pauses the game
  // and mutes it until it ends (window.eggscend.adBreakStart() and adBreakEnd(), or the messages
  // { eggscend: 'adbreakstart' } and 'adbreakend' from the page around it: from no other window).
  var handlers = { gameplaystart: [], gameplaystop: [], adbreakstart: [], adbreakend: [] };
  var framed = window.parent !== window;
  function tell(name) {
    handlers[name].slice().forEach(function (handler) {
      try { handler(name); } catch (e) { console.error('eggscend: a handler of ' + name + ' failed: ' + e); }
    });
    if (framed) window.parent.postMessage({ eggscend: name }, '*');
  }
  function adBreak(on) {
    if (!!Module['adBreak'] === on) return;
    Module['adBreak'] = on;  // the game polls it at each frame (engine/window/WindowDriver.cpp)
    if (on || document.visibilityState !== 'hidden') sound(!on);
    tell(on ? 'adbreakstart' : 'adbreakend');
  }
  Module['gameplay'] = function (playing) { tell(playing ? 'gameplaystart' : 'gameplaystop'); };
  window['eggscend'] = {
    on: function (name, handler) {
      if (!handlers[name]) throw new Error('eggscend: no event ' + name);
      handlers[name].push(handler);
    },
    off: function (name, handler) {
      var list = handlers[name] || [];
      if (list.indexOf(handler) >= 0) list.splice(list.indexOf(handler), 1);
    },
    adBreakStart: function () { adBreak(true); },
    adBreakEnd: function () { adBreak(false); },
  };
  window.addEventListener('message', function (event) {
    if (!framed || event.source !== window.parent || !event.data) return;
    if (event.data.eggscend === 'adbreakstart') adBreak(true);
    else if (event.data.eggscend === 'adbreakend') adBreak(false);
  });
  window.addEventListener('pagehide', function () { if (started()) Module['_eggscend_keep_progress'](); });

  // A game that did not start (a bad value in the address, say) leaves no loop running: the
  // page's cover says why (index.html), in place of the loading bar.
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(function () {
    if (!Browser.mainLoop.func && Module['notStarted']) Module['notStarted']();
  });
}
