// Behaviour shared by every page of 澜屿题库. Pop-ups and printing are wired through data
// attributes so the pages stay plain HTML:
//   data-popup="URL"      opens URL in a pop-up window (window.open)
//   data-action="print"   prints the page (window.print)
//   data-action="close"   closes the window
(function () {
    'use strict';

    var POPUP_FEATURES = 'width=780,height=620,resizable=yes,scrollbars=yes';

    function openPopup(url) {
        var popup = window.open(url, '_blank', POPUP_FEATURES);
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
        for (var i = 0; i < count; i++) {
            openPopup('/quillnet/popup.html?q=' + (101 + (i % 4)) + '&n=' + i);
        }
    }

    // Tells the site a page has loaded, as its usage statistics want to know.
    function sendLoadBeacon() {
        var page = window.location.pathname + window.location.search;
        if (navigator.sendBeacon) {
            navigator.sendBeacon('/quillnet/beacon?page=' + encodeURIComponent(page));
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

    document.addEventListener('click', onClick);
    document.addEventListener('click', onBatchClick);
    window.addEventListener('load', sendLoadBeacon);
    window.addEventListener('load', openBatchOnLoad);
    document.addEventListener('DOMContentLoaded', markActiveNavigation);
})();
