// Behaviour shared by every page of 澜屿题库. Pop-ups and printing are wired through data
// attributes so the pages stay plain HTML:
//   data-popup="URL"      opens URL in a pop-up window (window.open)
//   data-action="print"   prints the page (window.print)
//   data-action="close"   closes the window
//   ?shown=1              the page (and the pop-ups of a batch page) reports to the beacon each
//                         time it comes back into view and is drawn
//   data-details="N"      opens N question details one pop-up at a time, each 100 ms after the
//                         one before has loaded, and reports their load times to the beacon
// Forms and pages that talk to the user:
//   <form data-confirm="QUESTION" data-cancelled="TEXT">   asks before it is submitted
//     data-prompt="QUESTION" data-prompt-field="NAME" data-unnamed="TEXT"
//                         then asks for the value of field NAME, which may not stay empty
//     [data-status]       inside the form, shows why it was not submitted
//   <form data-unsaved>   asks before the page is left while the form holds changes not yet
//                         submitted (beforeunload)
//   data-alert="TEXT"     announced once the page has loaded
//   data-runaway="alert|confirm|prompt|print" data-count="N"
//                         raises that N times in a row (0: without end), on a click or, with
//                         ?auto=1, once loaded; then reports the answers to the site's beacon;
//                         with ?guard=1 the page asks before it is left (beforeunload)
//   data-print-window="write|fill" data-print-source="ID" data-print-at-once="0|1"
//                         builds a print window from element ID, as many sites do: "write"
//                         writes it into window.open('') at once, "fill" sets the body of
//                         window.open('about:blank') two seconds later; with data-print-at-once
//                         "1" the window is printed (w.print()) as soon as it holds the paper.
//                         It reports to the beacon what the window holds, as the opener reads
//                         it; with ?auto=1 once the page has loaded
//     data-print-close="opener|opener-later|afterprint"
//                         and then closes it, as pages written for browsers whose print waits:
//                         the opener's w.close() right after w.print(), or a second later, or
//                         the window itself from its onafterprint
//   data-permission="notifications|geolocation|camera"
//                         asks the browser for it; the outcome is shown in #permission-result
//                         and reported to the site's beacon
// Once a page was opened with ?leave-beacons=1, it and every page of its tab and of the pop-ups
// it opens (they share its sessionStorage) tell the site's beacon when they are left
// (?left=PAGE&event=pagehide|unload), as a question bank releases an edit lock or logs a draft
// as left.
(function () {
    'use strict';

    var POPUP_FEATURES = 'width=780,height=620,resizable=yes,scrollbars=yes';
    var DETAIL_FEATURES = 'width=820,height=640,resizable=yes,scrollbars=yes';

    function openPopup(url) {
        return openPopupWith(url, POPUP_FEATURES);
    }

    function openPopupWith(url, features) {
        var popup = window.open(url, '_blank', features);
        if (!popup) {
            alert('弹出窗口被拦截，请允许本站打开弹出窗口。');
        }
        return popup;
    }

    function onClick(event) {
        var element = event.target.closest('[data-popup], [data-action]');
        if (!element) {
            return;
        }
        if (element.hasAttribute('data-popup')) {
            event.preventDefault();
            openPopup(element.getAttribute('data-popup'));
        } else if (element.getAttribute('data-action') === 'print') {
            event.preventDefault();
            window.print();
        } else if (element.getAttribute('data-action') === 'close') {
            event.preventDefault();
            window.close();
        }
    }

    function markActiveNavigation() {
        var links = document.querySelectorAll('.site-nav a');
        for (var i = 0; i < links.length; i++) {
            if (links[i].pathname === window.location.pathname) {
                links[i].classList.add('active');
            }
        }
    }

    // Opens `count` question previews, one pop-up each.
    function openBatch(count) {
        // Pop-ups of a page that reports its returns to view report theirs as well.
        var shown = reportsShown() ? '&shown=1' : '';
        for (var i = 0; i < count; i++) {
            openPopup('/quillnet/popup.html?q=' + (101 + (i % 4)) + '&n=' + i + shown);
        }
    }

    // Tells the site a page has loaded, as its usage statistics want to know.
    function sendLoadBeacon() {
        var page = window.location.pathname + window.location.search;
        if (navigator.sendBeacon) {
            navigator.sendBeacon('/quillnet/beacon?page=' + encodeURIComponent(page));
        }
    }

    function reportsShown() {
        return /[?&]shown=1(&|$)/.test(window.location.search);
    }

    // With ?shown=1, tells the site when the page is back in view and drawn (its second animation
    // frame since), as the usage statistics time the return to a tab: the page with "#shown"
    // appended.
    function sendShownBeacon() {
        if (!reportsShown() || document.visibilityState !== 'visible' || !navigator.sendBeacon) {
            return;
        }
        var page = window.location.pathname + window.location.search + '#shown';
        window.requestAnimationFrame(function () {
            window.requestAnimationFrame(function () {
                navigator.sendBeacon('/quillnet/beacon?page=' + encodeURIComponent(page));
            });
        });
    }

    // Opens `count` question details in turn. Each detail pop-up calls back once loaded
    // (tikuDetailLoaded below); the next one opens 100 ms later, on the pop-up's own timer, as a
    // page hidden behind its pop-up may have its timers slowed. Once all have loaded, their times
    // from window.open to their load event go to the beacon, in milliseconds.
    function openDetailsInTurn(count) {
        var times = [];
        var openedAt = 0;
        function openNext() {
            var n = times.length;
            openedAt = performance.now();
            openPopupWith('/quillnet/detail.html?q=' + (101 + (n % 4)) + '&n=' + n,
                          DETAIL_FEATURES);
        }
        window.tikuDetailLoaded = function (popup) {
            times.push((performance.now() - openedAt).toFixed(1));
            if (times.length < count) {
                popup.setTimeout(openNext, 100);
            } else if (navigator.sendBeacon) {
                navigator.sendBeacon('/quillnet/beacon?page=' +
                                     encodeURIComponent('/quillnet/detail-batch.html?done=' + count) +
                                     '&ms=' + times.join(','));
            }
        };
        openNext();
    }

    function tellOpenerDetailLoaded() {
        if (document.getElementById('detail-form') && window.opener) {
            try {
                if (typeof window.opener.tikuDetailLoaded === 'function') {
                    window.opener.tikuDetailLoaded(window);
                }
            } catch (e) {
                // An opener of another origin: nobody to tell.
            }
        }
    }

    function onDetailsClick(event) {
        var element = event.target.closest('[data-details]');
        if (element) {
            event.preventDefault();
            openDetailsInTurn(parseInt(element.getAttribute('data-details'), 10));
        }
    }

    function openDetailsOnLoad() {
        var element = document.querySelector('[data-details]');
        if (element && /[?&]auto=1(&|$)/.test(window.location.search)) {
            openDetailsInTurn(parseInt(element.getAttribute('data-details'), 10));
        }
    }

    function onBatchClick(event) {
        var element = event.target.closest('[data-batch]');
        if (element) {
            event.preventDefault();
            openBatch(parseInt(element.getAttribute('data-batch'), 10));
        }
    }

    function openBatchOnLoad() {
        var element = document.querySelector('[data-batch]');
        if (element && /[?&]auto=1(&|$)/.test(window.location.search)) {
            openBatch(parseInt(element.getAttribute('data-batch'), 10));
        }
    }

    // The opener reads the window back through its own handle, as a site checks its print
    // window before printing.
    function reportPrintWindow(kind, w) {
        var paper = w.document.getElementById('exam-paper');
        if (navigator.sendBeacon) {
            navigator.sendBeacon('/quillnet/beacon?print-window=' + kind +
                                 '&title=' + encodeURIComponent(w.document.title) +
                                 '&paper=' + (paper ? paper.textContent.length : 0));
        }
    }

    function buildPrintWindow(element) {
        var kind = element.getAttribute('data-print-window');
        var atOnce = element.getAttribute('data-print-at-once') === '1';
        var source = document.getElementById(element.getAttribute('data-print-source'));
        var close = element.getAttribute('data-print-close');
        var title = '打印：' + document.title;
        var finish = function (w) {
            reportPrintWindow(kind, w);
            if (close === 'afterprint') {
                w.document.body.setAttribute('onafterprint', 'window.close()');
            }
            if (atOnce) {
                w.print();
            }
            if (close === 'opener') {
                w.close();
            } else if (close === 'opener-later') {
                window.setTimeout(function () { w.close(); }, 1000);
            }
        };
        if (kind === 'fill') {
            var blank = openPopupWith('about:blank', POPUP_FEATURES);
            if (blank) {
                window.setTimeout(function () {
                    blank.document.title = title;
                    blank.document.body.innerHTML = source.outerHTML;
                    finish(blank);
                }, 2000);
            }
            return;
        }
        var w = openPopupWith('', POPUP_FEATURES);
        if (w) {
            w.document.write('<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + title +
                             '</title></head><body>' + source.outerHTML + '</body></html>');
            w.document.close();
            finish(w);
        }
    }

    function onPrintWindowClick(event) {
        var element = event.target.closest('[data-print-window]');
        if (element) {
            event.preventDefault();
            buildPrintWindow(element);
        }
    }

    function buildPrintWindowOnLoad() {
        var element = document.querySelector('[data-print-window]');
        if (element && /[?&]auto=1(&|$)/.test(window.location.search)) {
            buildPrintWindow(element);
        }
    }

    // What a broken or hostile page does: one dialog (or print) after the other, never waiting.
    function runAway(kind, count) {
        var answers = [];
        for (var i = 0; count === 0 || i < count; i++) {
            if (kind === 'print') {
                window.print();
            } else if (kind === 'confirm') {
                answers.push(String(window.confirm('第 ' + (i + 1) + ' 次确认')));
            } else if (kind === 'prompt') {
                answers.push(String(window.prompt('第 ' + (i + 1) + ' 次输入', '')));
            } else {
                answers.push(String(window.alert('第 ' + (i + 1) + ' 次提示')));
            }
            // An endless run says how far it got now and then.
            if (count === 0 && i % 50 === 0 && navigator.sendBeacon) {
                navigator.sendBeacon('/quillnet/beacon?runaway=' + kind + '&reached=' + i);
            }
        }
        if (navigator.sendBeacon) {
            navigator.sendBeacon('/quillnet/beacon?runaway=' + kind + '&done=' + count +
                                 '&answers=' + encodeURIComponent(answers.join(',')));
        }
    }

    function runawayElement(event) {
        return event ? event.target.closest('[data-runaway]')
                     : document.querySelector('[data-runaway]');
    }

    function onRunawayClick(event) {
        var element = runawayElement(event);
        if (element) {
            event.preventDefault();
            runAway(element.getAttribute('data-runaway'),
                    parseInt(element.getAttribute('data-count'), 10));
        }
    }

    function runAwayOnLoad() {
        var element = runawayElement(null);
        // With ?guard=1 the page also asks before it is left, as one with unsaved work does.
        if (element && /[?&]guard=1(&|$)/.test(window.location.search)) {
            window.addEventListener('beforeunload', function (event) {
                event.preventDefault();
                event.returnValue = '';
            });
        }
        if (element && /[?&]auto=1(&|$)/.test(window.location.search)) {
            // After the load has finished, which an endless run would otherwise hold up.
            window.setTimeout(function () {
                runAway(element.getAttribute('data-runaway'),
                        parseInt(element.getAttribute('data-count'), 10));
            }, 0);
        }
    }

    function showStatus(form, text) {
        var status = form.querySelector('[data-status]');
        if (status) {
            status.textContent = text;
            status.hidden = false;
        }
    }

    function onConfirmedSubmit(event) {
        var form = event.target;
        if (!form.hasAttribute || !form.hasAttribute('data-confirm')) {
            return;
        }
        if (!window.confirm(form.getAttribute('data-confirm'))) {
            event.preventDefault();
            showStatus(form, form.getAttribute('data-cancelled'));
            return;
        }
        var fieldName = form.getAttribute('data-prompt-field');
        if (!fieldName) {
            return;
        }
        var field = form.elements[fieldName];
        var answer = window.prompt(form.getAttribute('data-prompt'), field.value);
        if (answer === null || answer.trim() === '') {
            event.preventDefault();
            showStatus(form, form.getAttribute('data-unnamed'));
            return;
        }
        field.value = answer.trim();
    }

    function announceOnLoad() {
        var element = document.querySelector('[data-alert]');
        if (element) {
            window.alert(element.getAttribute('data-alert'));
        }
    }

    var PERMISSION_TEXTS = {
        granted: '已允许',
        denied: '浏览器未允许，请在浏览器设置中开启后重试。',
        'default': '尚未允许，可以稍后再开启。',
        unavailable: '当前浏览器不支持此功能。',
        'no-device': '没有找到可用的设备。',
        error: '请求失败，请稍后重试。'
    };

    function reportPermission(feature, outcome) {
        var result = document.getElementById('permission-result');
        if (result) {
            result.textContent = PERMISSION_TEXTS[outcome] || outcome;
            result.setAttribute('data-feature', feature);
            result.setAttribute('data-outcome', outcome);
            result.hidden = false;
        }
        if (navigator.sendBeacon) {
            navigator.sendBeacon('/quillnet/beacon?permission=' + encodeURIComponent(feature) +
                                 '&outcome=' + encodeURIComponent(outcome));
        }
    }

    function askNotifications(report) {
        if (!window.Notification) {
            report('unavailable');
            return;
        }
        Notification.requestPermission().then(function (permission) {
            report(permission);
        }, function () {
            report('error');
        });
    }

    function askGeolocation(report) {
        if (!navigator.geolocation) {
            report('unavailable');
            return;
        }
        navigator.geolocation.getCurrentPosition(function () {
            report('granted');
        }, function (error) {
            report(error.code === error.PERMISSION_DENIED ? 'denied' : 'error');
        });
    }

    function reportCapture(capture, report) {
        capture.then(function (stream) {
            stream.getTracks().forEach(function (track) { track.stop(); });
            report('granted');
        }, function (error) {
            if (error.name === 'NotAllowedError') {
                report('denied');
            } else if (error.name === 'NotFoundError') {
                report('no-device');
            } else {
                report('error');
            }
        });
    }

    function askCamera(report) {
        if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
            report('unavailable');
            return;
        }
        reportCapture(navigator.mediaDevices.getUserMedia({ video: true }), report);
    }

    var PERMISSION_REQUESTS = {
        notifications: askNotifications,
        geolocation: askGeolocation,
        camera: askCamera
    };

    function onPermissionClick(event) {
        var element = event.target.closest('[data-permission]');
        if (!element) {
            return;
        }
        event.preventDefault();
        var feature = element.getAttribute('data-permission');
        var ask = PERMISSION_REQUESTS[feature];
        if (ask) {
            ask(function (outcome) { reportPermission(feature, outcome); });
        }
    }

    // The browser asks before leaving only a page the user has interacted with.
    function guardUnsavedWork() {
        var form = document.querySelector('form[data-unsaved]');
        if (!form) {
            return;
        }
        var changed = false;
        form.addEventListener('input', function () { changed = true; });
        form.addEventListener('submit', function () { changed = false; });
        window.addEventListener('beforeunload', function (event) {
            if (changed) {
                event.preventDefault();
                event.returnValue = '';
            }
        });
    }

    function sendLeaveBeacon(event) {
        var page = window.location.pathname + window.location.search;
        if (window.sessionStorage.getItem('tiku-leave-beacons') !== '1') {
            return;
        }
        if (navigator.sendBeacon) {
            navigator.sendBeacon('/quillnet/beacon?left=' + encodeURIComponent(page) +
                                 '&event=' + event.type);
        }
    }

    if (/[?&]leave-beacons=1(&|$)/.test(window.location.search)) {
        window.sessionStorage.setItem('tiku-leave-beacons', '1');
    }
    document.addEventListener('click', onClick);
    window.addEventListener('pagehide', sendLeaveBeacon);
    window.addEventListener('unload', sendLeaveBeacon);
    document.addEventListener('click', onPermissionClick);
    document.addEventListener('submit', onConfirmedSubmit);
    window.addEventListener('load', announceOnLoad);
    document.addEventListener('DOMContentLoaded', guardUnsavedWork);
    document.addEventListener('click', onBatchClick);
    window.addEventListener('load', sendLoadBeacon);
    document.addEventListener('visibilitychange', sendShownBeacon);
    window.addEventListener('load', openBatchOnLoad);
    document.addEventListener('click', onRunawayClick);
    window.addEventListener('load', runAwayOnLoad);
    document.addEventListener('click', onDetailsClick);
    window.addEventListener('load', tellOpenerDetailLoaded);
    window.addEventListener('load', openDetailsOnLoad);
    document.addEventListener('click', onPrintWindowClick);
    window.addEventListener('load', buildPrintWindowOnLoad);
    document.addEventListener('DOMContentLoaded', markActiveNavigation);
})();
