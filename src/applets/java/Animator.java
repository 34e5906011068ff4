import java.applet.Applet;
import java.applet.AudioClip;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Image;
import java.awt.MediaTracker;
import java.net.MalformedURLException;
import java.net.URL;

/**
 * Shows the frames imagesource/T1.gif to T{endimage}.gif over an optional
 * background image (read from imagesource), pausing pause milliseconds
 * between frames. The soundtrack loops while the applet runs; sounds holds
 * one entry per frame, separated by "|" (empty for none), played when its
 * frame is shown. Sounds are read from soundsource. Values are trimmed.
 */
public class Animator extends Applet implements Runnable {
    private static final long serialVersionUID = 1L;

    private Image background;
    private Image[] frames = new Image[0];
    private AudioClip soundtrack;
    private AudioClip[] sounds = new AudioClip[0];
    private int pause = 200;
    private int current = 0;
    private Color back = Color.white;
    private volatile Thread runner;

    public void init() {
        setBackground(back);
        String imageSource = folder(stringParam("imagesource", "."));
        String soundSource = folder(stringParam("soundsource", "."));
        int end;
        try {
            end = number("endimage", 0);
        } catch (ParseException e) {
            showStatus(e.getMessage());
            end = 0;
        }
        if (end < 0 || end > 10000) {
            end = 0;
        }
        try {
            pause = number("pause", 200);
        } catch (ParseException e) {
            showStatus(e.getMessage());
            pause = 200;
        }
        if (pause < 1 || pause > 600000) {
            pause = 200;
        }
        String bg = stringParam("background", null);
        if (bg != null) {
            try {
                background = load(imageSource + bg);
            } catch (ImageNotFoundException e) {
                showStatus(e.getMessage());
            }
        }
        frames = new Image[end];
        for (int i = 0; i < end; i++) {
            try {
                frames[i] = load(imageSource + "T" + (i + 1) + ".gif");
            } catch (ImageNotFoundException e) {
                showStatus(e.getMessage());
            }
        }
        String track = stringParam("soundtrack", null);
        if (track != null) {
            soundtrack = clip(soundSource + track);
        }
        String list = getParameter("sounds");
        sounds = new AudioClip[end];
        if (list != null) {
            int from = 0;
            for (int i = 0; i < end && from <= list.length(); i++) {
                int bar = list.indexOf('|', from);
                String name = (bar < 0 ? list.substring(from) : list.substring(from, bar)).trim();
                if (name.length() > 0) {
                    sounds[i] = clip(soundSource + name);
                }
                if (bar < 0) {
                    break;
                }
                from = bar + 1;
            }
        }
    }

    public void start() {
        if (soundtrack != null) {
            soundtrack.loop();
        }
        Thread t = new Thread(this, "Animator");
        runner = t;
        t.start();
    }

    public void stop() {
        Thread t = runner;
        runner = null;
        if (t != null) {
            t.interrupt();
        }
        if (soundtrack != null) {
            soundtrack.stop();
        }
    }

    public void run() {
        Thread me = Thread.currentThread();
        while (runner == me) {
            AudioClip sound = null;
            synchronized (this) {
                if (frames.length > 0) {
                    current = (current + 1) % frames.length;
                    sound = sounds[current];
                }
            }
            if (sound != null) {
                sound.play();
            }
            repaint();
            try {
                Thread.sleep(pause);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    public void update(Graphics g) {
        paint(g);
    }

    public synchronized void paint(Graphics g) {
        Dimension d = getSize();
        g.setColor(back);
        g.fillRect(0, 0, d.width, d.height);
        if (background != null) {
            g.drawImage(background, 0, 0, this);
        }
        if (current < frames.length && frames[current] != null) {
            g.drawImage(frames[current], 0, 0, this);
        }
    }

    public String getAppletInfo() {
        return "Animator: frames with sounds. Pexora";
    }

    private Image load(String name) throws ImageNotFoundException {
        URL url;
        try {
            url = new URL(getDocumentBase(), name);
        } catch (MalformedURLException e) {
            throw new ImageNotFoundException(name);
        }
        Image img = getImage(url);
        if (img == null) {
            throw new ImageNotFoundException(name);
        }
        MediaTracker tracker = new MediaTracker(this);
        tracker.addImage(img, 0);
        try {
            tracker.waitForID(0, 2000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        if (tracker.isErrorID(0)) {
            throw new ImageNotFoundException(name);
        }
        return img;
    }

    private AudioClip clip(String name) {
        try {
            return getAudioClip(new URL(getDocumentBase(), name));
        } catch (MalformedURLException e) {
            return null;
        }
    }

    private static String folder(String value) {
        String v = value.trim().replace('\\', '/');
        if (v.length() == 0 || v.equals(".")) {
            return "";
        }
        return v.endsWith("/") ? v : v + "/";
    }

    private String stringParam(String name, String fallback) {
        String v = getParameter(name);
        return v == null || v.trim().length() == 0 ? fallback : v.trim();
    }

    private int number(String name, int fallback) throws ParseException {
        String v = getParameter(name);
        if (v == null) {
            return fallback;
        }
        try {
            return Integer.parseInt(v.trim());
        } catch (NumberFormatException e) {
            throw new ParseException(name, v);
        }
    }
}
